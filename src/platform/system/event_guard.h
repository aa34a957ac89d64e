#pragma once

#include <functional>

// Runs the body of a window's event handler so that no exception crosses the event loop:
// one that escapes is shown in the error box (its message, titled with the application
// name) and the program goes on. Never throws.
void guardEvent(const std::function<void()>& body) noexcept;
