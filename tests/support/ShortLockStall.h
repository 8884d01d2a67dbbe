#pragma once
// For tests that hold a company file's write lock on purpose: while one lives, a wait for that
// lock gives up on a still file after a short stall, not the program's whole one. A program the
// test starts takes the same setting from its environment (kShortLockStall).
#include <QByteArray>
#include <QtGlobal>

namespace hvn::test {

inline constexpr char kLockStallVariable[] = "HVN_LOCK_STALL_MS";
inline constexpr char kShortLockStall[] = "1000";

class ShortLockStall {
public:
    ShortLockStall() : m_had(qEnvironmentVariableIsSet(kLockStallVariable)), m_before(qgetenv(kLockStallVariable))
    {
        qputenv(kLockStallVariable, kShortLockStall);
    }
    ~ShortLockStall()
    {
        if (m_had)
            qputenv(kLockStallVariable, m_before);
        else
            qunsetenv(kLockStallVariable);
    }
    ShortLockStall(const ShortLockStall&) = delete;
    ShortLockStall& operator=(const ShortLockStall&) = delete;

private:
    bool m_had;
    QByteArray m_before;
};

} // namespace hvn::test
