// The text of an engine error code in the language of the user interface, from the engine's one list.
#pragma once

#include <QString>

[[nodiscard]] QString EngineErrorText(int code);
