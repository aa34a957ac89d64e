#include "documents/job_failure.h"

#include "platform/system/application_end.h"
#include "platform/system/error.h"
#include "platform/system/interaction.h"

void runJobWithFailureMessage(const QString& prefix, const std::function<void()>& work,
                              const std::function<void()>& afterMessage) noexcept {
    try {
        work();
    } catch (const std::exception& e) {
        try {
            Interaction::current().showMessage(prefix + messageOf(e));
        } catch (...) {
            // The message could not be shown (a journal that cannot be written): the job
            // still ends as it would after the box was closed.
        }
        if (afterMessage) {
            try {
                afterMessage();
            } catch (...) {
                // What follows the message is the job's best effort; the end comes anyway.
            }
        }
        askApplicationToEnd();
    }
}
