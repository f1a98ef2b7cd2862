/*
 * Enters wxWidgets from an explicit main, which returns wxEntry's exit code.
 */
#include <wx/app.h>

#include "gui/app/kivgui.h"

wxIMPLEMENT_APP_NO_MAIN(KivGui);

int main(int argc, char** argv) {
    return wxEntry(argc, argv);
}
