#ifndef KIV_GUI_MESSAGETEXT_H
#define KIV_GUI_MESSAGETEXT_H

#include <wx/string.h>

#include <cstddef>
#include <string>

// The text of a message box, made to fit the screen. The toolkit wraps a box's text only
// where a line may break (at a space, after a "/" before a letter): a long file name, which
// has no such place, makes the box wider than the screen. Each stretch of more than
// kLongestUnbrokenRun characters that cannot break is given an invisible break
// opportunity (U+200B ZERO WIDTH SPACE), after its last word separator ("/", "\", "_",
// "-", ".") within that length, or at that length. The names look whole on the screen.
// Text copied out of the box carries those invisible characters (only long names and
// folder names get them); the standard error stream gets the message as it was.

namespace kiv {

// The break opportunity inserted: U+200B ZERO WIDTH SPACE.
constexpr wchar_t kMessageBreak = 0x200B;

// The longest stretch of characters shown without a break opportunity. At 30, a stretch
// of double-width characters is as wide as the 60 characters at which the toolkit wraps a
// message box's text.
constexpr std::size_t kLongestUnbrokenRun = 30;

// text with break opportunities in each stretch of more than kLongestUnbrokenRun
// characters that the toolkit cannot break; spaces, line ends and shorter stretches are
// kept as they are. A break never separates a character from a combining mark or joiner
// that follows it.
wxString wrappableText(const wxString& text);

// The message's UTF-8 characters, each byte that is not part of one (a message may quote
// bytes of a file) standing for the character of its value (as in Latin-1).
wxString decodedMessage(const std::string& message);

// A message given as bytes, for a message box: decoded, then made wrappable.
wxString messageBoxText(const std::string& message);

}  // namespace kiv

#endif
