#pragma once
// The service's storage: one schema on two engines, SQLite (the default, a file in the
// service's data folder) and PostgreSQL (for several service processes sharing one database).
//
// Threads: every thread that calls a query method gets its own connection, opened on its first
// call and closed when the thread ends (Qt's connections belong to the thread that made them).
// The object itself is shared read-only between the server's workers, the scanner and main.
// Every statement is prepared; texts are bound, never spliced.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunola::service {

enum class TDbEngine { Sqlite, Postgres };

struct TDbUrl {
    TDbEngine Engine = TDbEngine::Sqlite;
    std::string Path; // SQLite file
    std::string User, Password, Host, Database;
    int Port = 5432;
};

// "postgresql://user[:password]@host[:port]/db" (or "postgres://"), "sqlite:PATH" or a plain
// file path. Nothing when the text is neither.
std::optional<TDbUrl> ParseDbUrl(std::string_view url);

struct TSongRow {
    int64_t Id = 0;
    std::string Title, Artist, Album, Extension;
    int64_t Plays = 0;
};

struct TSongFile {
    std::string Path; // relative to the music folder, "/" separated
    std::string Extension;
};

struct TLyricRow {
    int64_t Id = 0; // a wanted song without a lyric has a negative id
    std::string Title, Artist;
};

struct TScanEntry {
    std::string Path; // relative
    std::string Title, Artist, Album, Extension;
    int64_t Size = 0, MTime = 0;
};

enum class TLyricMode : int32_t {
    Exact = 0,     // title and artist equal after ExactKey
    TitleOnly = 1, // title equal after LooseKey, any artist
    Loose = 2,     // title and artist equal after LooseKey
};

class TServiceDb {
public:
    explicit TServiceDb(TDbUrl url);
    ~TServiceDb();
    TServiceDb(const TServiceDb&) = delete;
    TServiceDb& operator=(const TServiceDb&) = delete;

    TDbEngine Engine() const { return url_.Engine; }

    // Opens this thread's connection and brings the schema up to date (under an advisory lock
    // on PostgreSQL, an immediate transaction on SQLite, so that processes starting together
    // migrate once). False with a message when the database cannot be used.
    bool Open(std::string* error);
    int SchemaVersion();

    // Songs of the music folder.
    bool StoreScan(const std::vector<TScanEntry>& entries, std::string* error);
    std::vector<TSongRow> TopSongs(int offset, int limit);
    int64_t SongCount();
    std::optional<TSongFile> SongFile(int64_t id);
    bool CountPlay(int64_t id);
    // kind 0: MP3 only; 1: every other format.
    std::vector<TSongRow> SearchSongs(std::string_view text, int kind, int limit);
    void RecordSearch(std::string_view text);
    std::vector<std::string> PopularSearches(int limit);
    std::vector<std::string> TopArtists(int limit);

    // Lyrics. AddLyric returns once the row is committed.
    std::optional<int64_t> AddLyric(std::string_view title, std::string_view artist,
                                    std::string_view body);
    bool AddWanted(std::string_view title, std::string_view artist);
    std::vector<TLyricRow> SearchLyrics(std::string_view title, std::string_view artist,
                                        TLyricMode mode, int limit);
    std::optional<std::string> LyricBody(int64_t id);
    bool WantedExists(int64_t id);

    // Bulk load for benchmarks: `count` songs named after their number.
    bool InsertSyntheticSongs(int count, std::string* error);

private:
    class TConnection;
    TConnection& Connection();

    TDbUrl url_;
    std::string baseName_;
};

} // namespace tunola::service
