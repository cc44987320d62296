// Painting of text objects onto the engine's canvas.
#include "docengine/model/wpcontrols.h"

void TWPOShape::Paint() {}
void TWPOEdit::Paint() { HideControl(); }
void TWPOCheckBox::Paint() { HideControl(); }
void TWPOComboBox::Paint() { HideControl(); }
void TWPOMemo::Paint() { HideControl(); }
