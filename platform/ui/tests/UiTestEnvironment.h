// Offscreen Qt for tests: the application object lives for the whole test
// program, with QT_QPA_PLATFORM=offscreen and a private 0700 runtime folder.
#pragma once

#include <functional>

class CWinApp;
class QWidget;

namespace uitest {

// The program's application object (made before the first test runs).
CWinApp& App();
// Handles Qt events and thread messages until the condition holds or about
// ten seconds have passed; returns the condition.
bool PumpUntil(const std::function<bool()>& condition);
// Calls the action on the next modal dialog or popup menu once it is shown
// (the action should close it). Use before the call that opens it.
void OnNextModal(std::function<void(QWidget*)> action);

}  // namespace uitest
