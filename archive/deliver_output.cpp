/*
 * Hands the finished file to output_deliver_file and turns its result code into an exit status,
 * passing interrupt_signal along so that an interruption comes back as a code of its own.
 */
#include "archive/deliver_output.h"

#include "archive/child_process.h"
#include "archive/refuse.h"
#include "base/exit_status.h"
#include "base/output_file.h"

namespace kelvowrap {

int deliver_output(const std::string& built, const std::string& out) {
    int err = output_deliver_file(built, out, interrupt_signal);
    if (err == kOutputNoSource) return refuse(kExitCannot, "cannot write %s: the tool made no file", out.c_str());
    // The result code says only that a signal came, so its number is asked for again.
    if (err == kOutputInterrupted) return kRunSignalBase + interrupt_signal();
    if (err) return refuse(kExitCannot, "cannot write %s: %s", out.c_str(), output_error_text(err).c_str());
    return kExitOk;
}

}  // namespace kelvowrap
