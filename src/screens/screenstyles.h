// Styles of toolbar sub-panels, and all styles applied again (STYLEAPPLY).
// A screen window's own styles are TSysDBBrowseForm::ApplyStyles.
#pragma once

class TVOToolSubPanel;

// The sub-panel's own style (VoStyleSheet, VoStyleName) and then the styles
// its controls name in that sheet; nothing without VoStyleName.
void ApplySubPanelStyles(TVOToolSubPanel* panel);
// ApplyStyles on every open screen, then ApplySubPanelStyles on each sub-panel
// of the main toolbar.
void ReapplyAllStyles();
// Installs the language's StyleHooks: ReapplyAllStyles and the style dialog.
void InstallStyleServices();
