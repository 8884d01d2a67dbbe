#pragma once
// How a write waits for the write lock of the company file while another run holds it. The
// other run commits about every 400 rows, and on a busy machine a batch can hold the lock for
// several seconds; so the wait goes on as long as the file shows progress (its write-ahead log
// grows or is written again, or the file itself changes at a checkpoint: another run got the
// lock and committed), and ends when nothing has moved for kLockStallMs, or after kLockBoundMs
// in all, whatever moves.
#include <QString>
#include <chrono>
#include <functional>
#include <string>

namespace hvn::objlib {

inline constexpr int kLockStallMs = 15000;
inline constexpr int kLockBoundMs = 600000;
// Once a wait has given up on a file that did not move, the next waits of the same connection
// give a still file only this long: a run that goes on after the refusal does not sit out the
// whole stall again at every row.
inline constexpr int kLockStillAgainMs = 3000;

// The stall a wait gives a still file: kLockStallMs, or a shorter one the environment variable
// HVN_LOCK_STALL_MS names (100 to kLockStallMs), read as each wait begins. Tests that hold a lock
// on purpose use it so as not to sit out the whole stall; it can only shorten the wait, and the
// wait after a refusal keeps its share of it.
[[nodiscard]] int lockStallMs();

class LockWait {
public:
    explicit LockWait(const QString& path);
    // The engine's busy handler: its count-th call of one wait; true to try again.
    [[nodiscard]] bool again(int count);

private:
    struct Mark {
        long long walSize = -1, walNs = 0, fileSize = -1, fileNs = 0;
        bool operator==(const Mark&) const = default;
    };
    [[nodiscard]] Mark mark() const;

    std::string m_wal, m_file;
    std::chrono::steady_clock::time_point m_start, m_progress;
    Mark m_last;
    int m_stallMs = kLockStallMs;
    bool m_gaveUp = false;
};

// While it lives, the waits of this thread go on however long the file stays still (up to
// kLockBoundMs), and the first one that waits calls `waiting` once: for a holder known to work a
// long time without writing a page, as bringing a file up to date does.
class PatientWait {
public:
    explicit PatientWait(std::function<void()> waiting);
    ~PatientWait();
    PatientWait(const PatientWait&) = delete;
    PatientWait& operator=(const PatientWait&) = delete;

private:
    std::function<void()> m_waiting;
    std::function<void()>* m_outer; // the wait this one stands inside, back in force when it ends
};

} // namespace hvn::objlib
