// Installs the services of the layers above the language that its built-ins
// call (builtinservices.h); InstallSystem runs it once.
#pragma once

void InstallBuiltinHooks();
