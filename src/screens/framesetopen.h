// The frame sets' ways into the interpreter (see framesetopen.cpp).
#pragma once

// Installs how a frame's file opens (GET with the frame as ";INTO") and where
// a shown set's default frame goes (";TARGET"). Once, at start-up.
void InstallFrameSetServices();
