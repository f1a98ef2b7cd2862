#ifndef KIV_GUI_MESSAGETEXT_H
#define KIV_GUI_MESSAGETEXT_H

#include <wx/string.h>

#include <cstddef>
#include <string>

// The text of a message box, made to fit the screen. The toolkit wraps a box's text only
// where a line may break (at a space, after a "/"): a long file name, which has none, makes
// the box wider than the screen. Long runs without a space are given invisible break
// opportunities (U+200B ZERO WIDTH SPACE): after each "/", "\", "_" and "-" and, where a
// stretch is still long, every kLongestUnbrokenRun characters. The names look whole on the
// screen; text copied out of the box carries those invisible characters, and the standard
// error stream still gets the message as it was.

namespace kiv {

// The break opportunity inserted: U+200B ZERO WIDTH SPACE.
constexpr wchar_t kMessageBreak = 0x200B;

// The longest stretch of characters shown without a break opportunity. At 30, a stretch
// of double-width characters is as wide as the 60 characters at which the toolkit wraps a
// message box's text; shorter paths are left as they are.
constexpr std::size_t kLongestUnbrokenRun = 30;

// text with break opportunities in each run of more than kLongestUnbrokenRun characters
// without a space; shorter runs, spaces and line ends are kept as they are. A break never
// separates a character from a combining mark or joiner that follows it.
wxString wrappableText(const wxString& text);

// The message's UTF-8 characters, each byte that is not part of one (a message may quote
// bytes of a file) standing for the character of its value (as in Latin-1).
wxString decodedMessage(const std::string& message);

// A message given as bytes, for a message box: decoded, then made wrappable.
wxString messageBoxText(const std::string& message);

}  // namespace kiv

#endif
