#ifndef KIV_GUI_ORGANISEFRAME_H
#define KIV_GUI_ORGANISEFRAME_H

#include <wx/gdicmn.h>
#include <wx/string.h>

class DataSnapshot;
class InputData;
class OpenerLink;
class wxFrame;
class wxGrid;
class wxWindow;

// What the organise windows share.

// Makes frame's window, a child of parent (none for a frame of its own), in the default
// frame style with the application icon. The frame's commands stop at it: none reaches a
// handler of the parent.
void createOrganiseFrame(wxFrame* frame, wxWindow* parent, int id, const wxString& title,
                         const wxSize& size, const wxString& name = "frame");

// A refusal: a modal message box with an OK button, centred, without parent window.
void showRefusal(const wxString& message, const wxString& caption);

// True when the window may write into data: its opener still stands and data still holds
// what the window was built from. Otherwise says why in a refusal and gives false. data
// is read only while the opener stands.
bool readyToWrite(const OpenerLink& opener, const InputData* data, const DataSnapshot& built);

// The content below the button row follows a resize of its frame: the frame's size less 10
// pixels in width and 50 in height (never below 0), at an unchanged position.
void followFrameSize(wxWindow* content, wxFrame* frame);

// Sizes the columns of grid to their contents and fits frame around it, wide enough for
// every column and as tall as the grid was made (the rows scroll), within the screen's
// working area.
void fitToGrid(wxFrame* frame, wxGrid* grid);

// Column col of grid read-only on the grey (230, 230, 230) of names that cannot be edited.
void makeColumnReadOnly(wxGrid* grid, int col);

// Ends an edit still open in a cell of grid, keeping what was typed (and sending the
// cell-changed event), so that what is read next is what the user sees.
void commitOpenEdit(wxGrid* grid);

#endif
