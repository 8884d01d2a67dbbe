#include "objlib/store/LockWait.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace hvn::objlib {
namespace {

// Short sleeps first, so a lock freed at once is taken at once; then a steady pace.
constexpr std::array<int, 6> kSleepsMs{1, 2, 5, 10, 20, 25};

// Points at the innermost living PatientWait's call; the PatientWait owns it.
thread_local std::function<void()>* patient = nullptr;

} // namespace

int lockStallMs()
{
    const char* set = std::getenv("HVN_LOCK_STALL_MS");
    if (!set || !*set)
        return kLockStallMs;
    char* end = nullptr;
    const long ms = std::strtol(set, &end, 10);
    return *end == '\0' && ms >= 100 && ms <= kLockStallMs ? int(ms) : kLockStallMs;
}

LockWait::LockWait(const QString& path) : m_wal((path + QStringLiteral("-wal")).toStdString()), m_file(path.toStdString()) {}

LockWait::Mark LockWait::mark() const
{
    // Only stat(): opening and closing a file the engine holds would drop its locks on it.
    Mark m;
    struct stat st {};
    if (::stat(m_wal.c_str(), &st) == 0) {
        m.walSize = st.st_size;
        m.walNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    }
    if (::stat(m_file.c_str(), &st) == 0) {
        m.fileSize = st.st_size;
        m.fileNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return m;
}

bool LockWait::again(int count)
{
    using namespace std::chrono;
    const steady_clock::time_point now = steady_clock::now();
    const Mark m = mark();
    if (count == 0) {
        m_stallMs = lockStallMs();
        m_gaveUp = m_gaveUp && m == m_last;
        m_start = m_progress = now;
        m_last = m;
    } else if (!(m == m_last)) {
        m_last = m;
        m_progress = now;
        m_gaveUp = false;
    }
    if (patient) {
        if (*patient)
            std::exchange(*patient, nullptr)();
        m_progress = now;
    }
    const milliseconds stall(m_gaveUp ? kLockStillAgainMs * m_stallMs / kLockStallMs : m_stallMs);
    if (now - m_progress >= stall || now - m_start >= milliseconds(kLockBoundMs)) {
        m_gaveUp = m_gaveUp || now - m_progress >= stall;
        return false;
    }
    std::this_thread::sleep_for(milliseconds(kSleepsMs[std::size_t(std::min<int>(count, int(kSleepsMs.size()) - 1))]));
    return true;
}

PatientWait::PatientWait(std::function<void()> waiting) : m_waiting(std::move(waiting)), m_outer(patient)
{
    patient = &m_waiting;
}

PatientWait::~PatientWait()
{
    patient = m_outer;
}

} // namespace hvn::objlib
