#include "gui/display/virtualpanel.h"

#include <wx/dc.h>

#include <iostream>

wxVirtualPanel::wxVirtualPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name) {}

wxVirtualPanel::~wxVirtualPanel() {}

void wxVirtualPanel::show(wxDC&) {
    std::cout << "Showing in virtual mode" << std::endl;
}
