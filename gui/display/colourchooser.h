#ifndef KIV_GUI_COLOURCHOOSER_H
#define KIV_GUI_COLOURCHOOSER_H

#include <wx/colour.h>

class wxWindow;

// Where the classify window gets a colour from the user: the toolkit's colour dialog in the
// application, something that answers at once in tests.
class ColourChooser {
  public:
    virtual ~ColourChooser() = default;
    // Asks for a colour starting from initial; true, with *chosen set, when the user
    // confirms one.
    virtual bool choose(wxWindow* parent, const wxColour& initial, wxColour* chosen) = 0;
};

// The toolkit's modal colour dialog over parent.
class ColourDialogChooser : public ColourChooser {
  public:
    bool choose(wxWindow* parent, const wxColour& initial, wxColour* chosen) override;
};

#endif
