/*
 * Sends messages through one shared spdlog logger and lets captures listen in on it. Each Log call
 * ends in Write, which maps the level and hands the text to the logger's sinks. The console sink
 * is installed first, and a LogCapture adds its own sink behind it for as long as it lives.
 */
#include "engine/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

// Stores the bare message text, without time or level. The spdlog base class holds mutex_ while it
// calls sink_it_, so that method must not lock again, whereas Snapshot and Reset are called from
// outside and take the lock themselves.
struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> lines;
    std::vector<std::string> Snapshot() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines;
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines.clear();
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
};

namespace {

std::shared_ptr<spdlog::logger>& Logger() {
    // Built on first use, so logging works even during static initialisation.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        auto l = std::make_shared<spdlog::logger>("bastrow", console);
        l->set_level(spdlog::level::info);
        return l;
    }();
    return logger;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto lvl = level == LogLevel::Info      ? spdlog::level::info
               : level == LogLevel::Warning ? spdlog::level::warn
                                            : spdlog::level::err;
    // The message is passed as an argument, not as the format, so braces in it are printed as they
    // are.
    Logger()->log(lvl, fmt::runtime("{}"), message);
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& sinks = Logger()->sinks();
    // Only the front sink, the console, changes level; captures keep receiving lines.
    if (!sinks.empty()) sinks.front()->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    Logger()->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = Logger()->sinks();
    // Removes this capture's sink by pointer, leaving the console and other captures in place.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<std::string> LogCapture::Lines() const {
    return sink_->Snapshot();
}

std::string LogCapture::Text() const {
    std::string all;
    for (const auto& l : sink_->Snapshot()) {
        all += l;
        all += '\n';
    }
    return all;
}

// Searches the joined text, so a needle may span lines if it contains the newline between them.
bool LogCapture::Contains(std::string_view needle) const {
    return Text().find(needle) != std::string::npos;
}

void LogCapture::Clear() {
    sink_->Reset();
}

}  // namespace engine
