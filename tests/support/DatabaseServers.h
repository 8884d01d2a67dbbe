#pragma once
// A real PostgreSQL and a real MariaDB server for tests, each started in a temporary folder of
// its own and reached only through a Unix socket in it (no TCP port), with the database "shop"
// and the user "clerk" (password kDbPassword). An ODBC set-up in another temporary folder
// registers Debian's drivers by their file paths and names the data sources "ShopPG" and
// "ShopMaria"; ODBCSYSINI and ODBCINI point the driver manager at it for the rest of the test
// program, and odbcEnvironment() hands them to the program runs. The servers stop when their
// objects go, however the test ended. PostgreSQL refuses to run as root: a root test runs it as
// "nobody", in a folder that user owns.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hvn::testing {

inline const QString kDbPassword = QStringLiteral("Zq7-clerk");
inline const QString kOdbcDrivers = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/");

// What a step ran: its exit code (-1 when it did not finish) and what it said.
struct StepOutcome {
    int exitCode = -1;
    QString output;
};

inline StepOutcome runStep(const QString& program, const QStringList& args, const QByteArray& input = {},
                           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {-1, program + QStringLiteral(" did not start")};
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromLocal8Bit(p.readAll())};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// The first of the paths that exists; "" when none does.
inline QString firstExisting(const QStringList& paths)
{
    for (const QString& p : paths)
        if (QFile::exists(p))
            return p;
    return {};
}

inline QString postgresBin(const QString& program)
{
    QStringList paths;
    for (const QString& version : QDir(QStringLiteral("/usr/lib/postgresql"))
                                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
        paths << QStringLiteral("/usr/lib/postgresql/") + version + QStringLiteral("/bin/") + program;
    return firstExisting(paths);
}

// A server process the test started, stopped by the signal its server shuts down cleanly on.
class ServerProcess {
public:
    explicit ServerProcess(int stopSignal) : m_stopSignal(stopSignal) {}
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool start(const QString& program, const QStringList& args, const QString& log)
    {
        m_process.setStandardOutputFile(log);
        m_process.setStandardErrorFile(log, QIODevice::Append);
        m_process.start(program, args);
        return m_process.waitForStarted(10000);
    }
    [[nodiscard]] bool running() const { return m_process.state() == QProcess::Running; }
    void stop()
    {
        if (!running())
            return;
        ::kill(pid_t(m_process.processId()), m_stopSignal);
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
    int m_stopSignal;
};

// Root runs the server's programs as "nobody" (setpriv replaces itself by the program, so the
// process the test holds is the server's own); anyone else runs them as themselves.
class ServerUser {
public:
    ServerUser()
    {
        if (::geteuid() != 0)
            return;
        if (const passwd* pw = ::getpwnam("nobody")) {
            m_uid = pw->pw_uid;
            m_gid = pw->pw_gid;
            m_asOther = true;
        }
    }
    [[nodiscard]] bool root() const { return ::geteuid() == 0; }
    // The program and arguments that run `program args` as the server's user.
    [[nodiscard]] std::pair<QString, QStringList> command(const QString& program, const QStringList& args) const
    {
        if (!m_asOther)
            return {program, args};
        return {QStringLiteral("/usr/bin/setpriv"),
                QStringList{QStringLiteral("--reuid=%1").arg(m_uid), QStringLiteral("--regid=%1").arg(m_gid),
                            QStringLiteral("--clear-groups"), program}
                    + args};
    }
    // Gives the folder (and what is in it) to the server's user.
    [[nodiscard]] bool own(const QString& folder) const
    {
        if (!m_asOther)
            return true;
        bool ok = ::chown(folder.toLocal8Bit().constData(), m_uid, m_gid) == 0;
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            ok = ::chown(QDir(folder).filePath(name).toLocal8Bit().constData(), m_uid, m_gid) == 0 && ok;
        return ok;
    }
    StepOutcome run(const QString& program, const QStringList& args) const
    {
        const auto [p, a] = command(program, args);
        return runStep(p, a);
    }

private:
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_asOther = false;
};

// PostgreSQL on the socket folder's ".s.PGSQL.5432".
class PostgresServer {
public:
    // "" when the server, its client and its ODBC driver are installed; else what is missing.
    static QString missing()
    {
        if (postgresBin(QStringLiteral("initdb")).isEmpty() || postgresBin(QStringLiteral("postgres")).isEmpty()
            || !QFile::exists(QStringLiteral("/usr/bin/psql")))
            return QStringLiteral("the PostgreSQL server is not installed (Debian package postgresql)");
        if (!QFile::exists(kOdbcDrivers + QStringLiteral("psqlodbcw.so")))
            return QStringLiteral("the PostgreSQL ODBC driver is not installed (Debian package odbc-postgresql)");
        return {};
    }
    // "" when it runs with the set-up done; else why not.
    QString start(const QByteArray& setupSql)
    {
        const QString initdb = postgresBin(QStringLiteral("initdb")), postgres = postgresBin(QStringLiteral("postgres"));
        const QString psql = QStringLiteral("/usr/bin/psql");
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("data")))
            return QStringLiteral("no temporary folder for PostgreSQL");
        QFile pw(m_dir.filePath(QStringLiteral("pw")));
        if (!pw.open(QIODevice::WriteOnly) || pw.write(kDbPassword.toUtf8() + '\n') < 0)
            return QStringLiteral("the password file cannot be written");
        pw.close();
        if (!m_user.own(m_dir.path()))
            return QStringLiteral("the temporary folder cannot be given to nobody");
        const StepOutcome init = m_user.run(
            initdb,
            {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-U"), QStringLiteral("clerk"),
             QStringLiteral("--pwfile=") + pw.fileName(), QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"),
             QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")});
        if (init.exitCode != 0)
            return QStringLiteral("initdb failed: ") + init.output;
        const auto [program, args] = m_user.command(
            postgres, {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-k"), m_dir.path(),
                       QStringLiteral("-c"), QStringLiteral("listen_addresses="), QStringLiteral("-c"),
                       QStringLiteral("fsync=off"), QStringLiteral("-c"), QStringLiteral("timezone=UTC")});
        if (!m_server.start(program, args, m_dir.filePath(QStringLiteral("server.log"))))
            return QStringLiteral("postgres did not start");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), kDbPassword);
        const QStringList connect{QStringLiteral("-h"),    m_dir.path(),         QStringLiteral("-U"),
                                  QStringLiteral("clerk"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                  QStringLiteral("-q")};
        StepOutcome ready;
        for (int i = 0; i < 300 && m_server.running(); ++i) {
            ready = runStep(psql,
                            connect
                                + QStringList{QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"),
                                              QStringLiteral("SELECT 1")},
                            {}, env);
            if (ready.exitCode == 0)
                break;
            QThread::msleep(100);
        }
        if (ready.exitCode != 0)
            return QStringLiteral("PostgreSQL did not come up: ") + ready.output + serverLog();
        const StepOutcome setup = runStep(psql, connect + QStringList{QStringLiteral("-d"), QStringLiteral("postgres")},
                                          "CREATE DATABASE shop;\n\\c shop\n" + setupSql, env);
        if (setup.exitCode != 0)
            return QStringLiteral("the PostgreSQL set-up failed: ") + setup.output;
        return {};
    }
    [[nodiscard]] QString socketFolder() const { return m_dir.path(); }
    [[nodiscard]] QString serverLog() const
    {
        QFile f(m_dir.filePath(QStringLiteral("server.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    ServerUser m_user;
    QTemporaryDir m_dir;            // removed after the server (declared before it)
    ServerProcess m_server{SIGINT}; // fast shutdown: clients are cut off, the data written
};

// MariaDB on the socket "my.sock" of its folder, networking off.
class MariaServer {
public:
    static QString missing()
    {
        for (const char* program : {"/usr/bin/mariadb-install-db", "/usr/sbin/mariadbd", "/usr/bin/mariadb"})
            if (!QFile::exists(QString::fromLatin1(program)))
                return QStringLiteral("the MariaDB server is not installed (Debian package mariadb-server)");
        if (!QFile::exists(kOdbcDrivers + QStringLiteral("libmaodbc.so")))
            return QStringLiteral("the MariaDB ODBC driver is not installed (Debian package odbc-mariadb)");
        return {};
    }
    QString start(const QByteArray& setupSql)
    {
        const QString installDb = QStringLiteral("/usr/bin/mariadb-install-db");
        const QString server = QStringLiteral("/usr/sbin/mariadbd");
        const QString client = QStringLiteral("/usr/bin/mariadb");
        const QString tmp = m_dir.filePath(QStringLiteral("tmp"));
        if (!m_dir.isValid() || !QDir().mkpath(tmp))
            return QStringLiteral("no temporary folder for MariaDB");
        const QString data = m_dir.filePath(QStringLiteral("data"));
        // Root must say so; anyone else runs it as themselves. Its temporary tables stay in its
        // own folder, apart from other servers'.
        const QStringList asUser = QStringList{QStringLiteral("--tmpdir=") + tmp}
                                 + (::geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList{});
        const StepOutcome install = runStep(installDb,
                                            QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                                                        QStringLiteral("--auth-root-authentication-method=normal"),
                                                        QStringLiteral("--skip-test-db")}
                                                + asUser);
        if (install.exitCode != 0)
            return QStringLiteral("mariadb-install-db failed: ") + install.output;
        const QStringList args = QStringList{QStringLiteral("--no-defaults"),
                                             QStringLiteral("--datadir=") + data,
                                             QStringLiteral("--socket=") + socket(),
                                             QStringLiteral("--skip-networking"),
                                             QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("my.pid")),
                                             QStringLiteral("--innodb-flush-log-at-trx-commit=0")}
                               + asUser;
        if (!m_server.start(server, args, m_dir.filePath(QStringLiteral("server.log"))))
            return QStringLiteral("mariadbd did not start");
        const QStringList root{QStringLiteral("--no-defaults"),
                               QStringLiteral("--default-character-set=utf8mb4"),
                               QStringLiteral("-S"),
                               socket(),
                               QStringLiteral("-u"),
                               QStringLiteral("root")};
        StepOutcome ready;
        for (int i = 0; i < 300 && m_server.running(); ++i) {
            ready = runStep(client, root + QStringList{QStringLiteral("-e"), QStringLiteral("SELECT 1")});
            if (ready.exitCode == 0)
                break;
            QThread::msleep(100);
        }
        if (ready.exitCode != 0)
            return QStringLiteral("MariaDB did not come up: ") + ready.output + serverLog();
        const QByteArray users = "CREATE DATABASE shop CHARACTER SET utf8mb4;\n"
                                 "CREATE USER 'clerk'@'localhost' IDENTIFIED BY '"
                               + kDbPassword.toUtf8()
                               + "';\n"
                                 "GRANT ALL ON shop.* TO 'clerk'@'localhost';\nUSE shop;\n";
        const StepOutcome setup = runStep(client, root, users + setupSql);
        if (setup.exitCode != 0)
            return QStringLiteral("the MariaDB set-up failed: ") + setup.output;
        return {};
    }
    [[nodiscard]] QString socket() const { return m_dir.filePath(QStringLiteral("my.sock")); }
    [[nodiscard]] QString serverLog() const
    {
        QFile f(m_dir.filePath(QStringLiteral("server.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    ServerProcess m_server{SIGTERM};
};

// The ODBC set-up naming both servers.
class ServerOdbc {
public:
    ServerOdbc(const QString& postgresSockets, const QString& mariaSocket)
    {
        write(QStringLiteral("odbcinst.ini"),
              QStringLiteral("[HvnPostgreSQL]\nDriver=") + kOdbcDrivers + QStringLiteral("psqlodbcw.so\n")
                  + QStringLiteral("[HvnMariaDB]\nDriver=") + kOdbcDrivers + QStringLiteral("libmaodbc.so\n"));
        write(QStringLiteral("odbc.ini"),
              QStringLiteral("[ShopPG]\nDriver=HvnPostgreSQL\nServername=") + postgresSockets
                  + QStringLiteral("\nPort=5432\nDatabase=shop\n[ShopMaria]\nDriver=HvnMariaDB\nSocket=") + mariaSocket
                  + QStringLiteral("\nDatabase=shop\n"));
        write(QStringLiteral("user.ini"), QString());
        qputenv("ODBCSYSINI", m_dir.path().toUtf8());
        qputenv("ODBCINI", m_dir.filePath(QStringLiteral("user.ini")).toUtf8());
    }
    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ODBCSYSINI"), m_dir.path());
        env.insert(QStringLiteral("ODBCINI"), m_dir.filePath(QStringLiteral("user.ini")));
        return env;
    }

private:
    void write(const QString& name, const QString& text)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
    QTemporaryDir m_dir;
};

} // namespace hvn::testing
