#pragma once
// The start procedure.
#include <QString>

namespace shell {

// Installs Qt's own Japanese texts (file and print dialogs, standard buttons)
// from the folder given, by default Qt's translations folder. False when they
// are not there: Qt's dialogs then stay in English.
bool LoadQtTranslation(const QString& folder = QString());

// Returns false when another instance runs (nothing is shown); otherwise the
// main window is up and the caller runs the event loop.
bool Main();

}  // namespace shell
