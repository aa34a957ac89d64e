#pragma once

#include <QString>
#include <functional>

// Runs a document job's work under its failure handler: any exception that leaves `work`
// is shown in one modal message box as `prefix` followed directly by the error's message;
// once the box is closed `afterMessage` runs (when given; its own failure is ignored) and
// the application is asked to end. Nothing is undone. Never throws.
void runJobWithFailureMessage(const QString& prefix, const std::function<void()>& work,
                              const std::function<void()>& afterMessage = {}) noexcept;
