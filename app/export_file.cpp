#include "app/export_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/output_file.h"
#include "base/stop_signals.h"
#include "scan/text_format.h"

namespace {

// Anything but a file, a link or nothing is written into as it is: there is
// no file to replace. The path's last component is not followed.
bool written_directly(const std::string& to, bool& is_dir) {
    std::error_code ec;
    std::filesystem::file_type t = std::filesystem::symlink_status(std::filesystem::u8path(to), ec).type();
    is_dir = t == std::filesystem::file_type::directory;
    return !ec && t != std::filesystem::file_type::not_found && t != std::filesystem::file_type::regular &&
           t != std::filesystem::file_type::symlink && !is_dir;
}

int stop_arrived() { return stop_signals_pending() ? 1 : 0; }

}  // namespace

ExportFile::~ExportFile() {
    if (direct_ && direct_ != stdout) std::fclose(direct_);
}

std::string ExportFile::cannot(const std::string& why) const {
    return fmt("hoardix: error: cannot write --export %s: %s", to_.c_str(), why.c_str());
}

bool ExportFile::open(const std::string& to, std::string& error) {
    to_ = to;
    if (to_stdout()) {
        direct_ = stdout;
        return true;
    }
    bool is_dir = false;
    if (written_directly(to, is_dir)) {
        direct_ = std::fopen(to.c_str(), "wb");
        if (!direct_) error = cannot(std::strerror(errno));
        return direct_ != nullptr;
    }
    if (is_dir) {
        error = cannot(std::strerror(EISDIR));
        return false;
    }
    // A new file made and removed at once shows whether the real one can be
    // made there, with the reason the system gives.
    StopSignalsSaved saved;
    stop_signals_hold(saved);
    OutputPart probe;
    int err = output_part_begin(to, probe);
    if (!err) output_part_abandon(probe);
    stop_signals_release(saved);
    if (err) error = cannot(output_error_text(err));
    return err == 0;
}

bool ExportFile::write(const ScanTree& t, const ExportMeta& meta, std::string& error) {
    if (direct_) {
        bool ok = export_scan(t, meta, direct_);
        ok = (direct_ == stdout ? std::fflush(direct_) == 0 : std::fclose(direct_) == 0) && ok;
        if (direct_ != stdout) direct_ = nullptr;
        if (!ok) error = cannot(std::strerror(errno));
        return ok;
    }
    // While the new file exists a stop signal waits, so that it never stays
    // behind; one that came meanwhile abandons it and then takes effect.
    StopSignalsSaved saved;
    stop_signals_hold(saved);
    OutputPart part;
    std::string why;
    int err = output_part_begin(to_, part);
    if (err) {
        why = output_error_text(err);
    } else if (!export_scan(t, meta, part.file)) {
        why = std::strerror(errno ? errno : EIO);
        output_part_abandon(part);
    } else if ((err = output_part_finish(part, to_, stop_arrived)) != 0) {
        why = err == kOutputInterrupted ? std::strerror(EINTR) : output_error_text(err);
    }
    stop_signals_release(saved);
    if (!why.empty()) error = cannot(why);
    return why.empty();
}
