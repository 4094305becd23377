#pragma once
// Each monitor's history in a database through Qt SQL: a SQLite file in the user's data folder by default, or
// one PostgreSQL server that every bench of a shop shares. The tool creates and upgrades the schema itself
// (versioned migrations) and writes each record in a transaction.
//
// The database never stands in the way of the work on the monitor. All of its work runs on the store's own
// thread (HistoryDatabase): a record is handed over and the caller goes on at once, so a server that does not
// answer never pauses the caller's thread; a read waits for its answer. When the database cannot be used (a
// server that is away or refuses the login, a locked or corrupt file, a schema of a newer tool) the store says
// so once and keeps the records in a local pending file (or, if even that fails, in memory) and sends them on
// as soon as the database can be used again. Records carry their own ids, so a record sent twice is stored once.
#include "history/HistoryRecords.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

class HistoryDatabase;
class QThread;
class Settings;

class HistoryStore : public QObject {
    Q_OBJECT
public:
    // The newest schema this tool writes.
    static constexpr int schemaVersion = 2;
    // How often a write tries the database again while it is away.
    static constexpr int retryMs = 30000;

    // location: a "postgresql://USER:PASSWORD@HOST:PORT/DATABASE" URL (a "host" query item may name the folder
    // of a Unix socket), or the path of a SQLite file; empty for defaultLocation(). pendingPath: where records
    // wait while the database is away; empty for defaultPendingPath(location).
    explicit HistoryStore(const QString& location = QString(), const QString& pendingPath = QString(),
                          QObject* parent = nullptr);
    ~HistoryStore() override;

    static QString defaultLocation();
    // The database to use: the given one (a command-line option), else the settings' [History] Database,
    // else defaultLocation().
    static QString configuredLocation(const Settings* settings, const QString& given = QString());
    static QString defaultPendingPath(const QString& location);
    static bool isServerUrl(const QString& location);

    // Opens the database (creating or upgrading its schema) and the pending file, and sends on what waits
    // there; waits for it. False when the database cannot be used now; the records are kept all the same. The
    // first write or read opens a store not opened yet, so a run that changes nothing touches no database.
    bool open();
    bool databaseAvailable() const;
    // Tries the database again now and sends on what waits; true when nothing is left waiting.
    bool reconnect();
    // Records handed over but not yet in the database (after every record handed over before).
    int pendingRecords();
    // What went wrong with the database last (empty when nothing).
    QString lastProblem() const;
    QString location() const { return m_location; }

    // Records are handed to the store's thread; these return at once.

    void addConnection(const HistoryMonitor& monitor, const HistoryConnection& connection);
    void addSnapshot(const HistorySnapshot& snapshot);
    void addChange(const HistoryChange& change);
    void addEnd(const HistoryEnd& end);

    // Reads come from the database, or from the pending file while the database is away; each waits for the
    // store's thread.
    QVector<HistoryMonitor> monitors();
    QVector<HistoryConnection> connections(const QString& monitorId);
    QVector<HistorySnapshot> snapshots(const QString& connectionId);
    QVector<HistoryChange> changes(const QString& connectionId);
    QVector<HistoryEnd> ends(const QString& connectionId);
    // A snapshot by its id or a unique beginning of it, with every value.
    bool snapshot(const QString& idOrPrefix, HistorySnapshot* out, QString* error);
    // The monitors whose serial number (or identity key) is this text.
    QVector<HistoryMonitor> monitorsMatching(const QString& serialOrKey);

    // A monitor's whole history as CSV: one line per snapshot value, change and end, by time.
    QString historyCsv(const QString& monitorId);

    // The same reads for a window: each returns at once, and done gets the answer later on receiver's thread
    // (never once receiver is gone), so a database that takes its time to answer never holds the window up.
    void monitorsLater(QObject* receiver, std::function<void(const QVector<HistoryMonitor>&)> done);
    void monitorHistoryLater(const QString& monitorId, QObject* receiver,
                             std::function<void(const QVector<HistoryConnectionRecords>&)> done);
    void historyCsvLater(const QString& monitorId, QObject* receiver, std::function<void(const QString&)> done);

    static QString newId();

signals:
    // Once per time the database becomes unusable: why, and where the records are kept meanwhile. Emitted on the
    // store's thread.
    void problem(const QString& message);

private:
    template <class Result> Result call(const std::function<Result(HistoryDatabase&)>& work) const;
    void post(std::function<void(HistoryDatabase&)> work);
    template <class Result>
    void later(QObject* receiver, std::function<Result(HistoryDatabase&)> work,
               std::function<void(const Result&)> done);

    QString m_location;
    QThread* m_thread;
    HistoryDatabase* m_database;
};
