// The profile reader and writer. A profile is a text of "[section]" headers and
// "key = value" lines; ";", "#" and "//" start comments that run to the end of the
// line. A section runs to the next "[" outside a comment. Names compare without
// regard to ASCII letter case. Lines that do not parse are skipped, so reading never
// fails on syntax.
#include "config/profile.h"

#include <charconv>
#include <initializer_list>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/memory.h"
#include "base/strings.h"
#include "config/data_package.h"
#include "engine/engine_records.h"

namespace qx {

namespace {

constexpr size_t kSectionCompareLength = 60;  // longer section names compare by this much
constexpr size_t kKeyLengthLimit = 60;        // keys this long never match
constexpr size_t kShortestName = 2;           // one-character names never match
constexpr int kNumberBufferSize = 20;
constexpr std::string_view kLineEnd = "\r\n";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Blanks before a value: its line's carriage return belongs to the line end.
bool isSpace(char c) { return c == ' ' || c == '\t'; }

bool commentStartsAt(std::string_view text, size_t at) {
    const char c = text[at];
    return c == ';' || c == '#' || (c == '/' && at + 1 < text.size() && text[at + 1] == '/');
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The line feed of the line holding at, or limit when the line runs there first.
size_t lineFeedFrom(std::string_view text, size_t at, size_t limit) {
    const size_t feed = text.find('\n', at);
    return feed < limit ? feed : limit;
}

// Where the content of a line ends: at a comment, or at end.
size_t contentEnd(std::string_view text, size_t at, size_t end) {
    while (at < end && !commentStartsAt(text, at)) ++at;
    return at;
}

// The next "[" at or after at that does not stand in a comment; at must not lie inside one.
size_t nextSectionOpen(std::string_view text, size_t at) {
    while (at < text.size()) {
        if (text[at] == '[') return at;
        if (commentStartsAt(text, at)) {
            at = text.find('\n', at);
            if (at == std::string_view::npos) break;
        }
        ++at;
    }
    return text.size();
}

// The comparison reads at most the views' length from either.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && STR_CmpNNoCase(a.data(), b.data(), static_cast<int>(a.size())) == 0;
}

bool sectionNameMatches(std::string_view wanted, std::string_view found) {
    if (wanted.size() < kShortestName) return false;
    return sameIgnoringCase(wanted.substr(0, kSectionCompareLength), found.substr(0, kSectionCompareLength));
}

bool keyMatches(std::string_view wanted, std::string_view found) {
    if (wanted.size() < kShortestName || wanted.size() >= kKeyLengthLimit) return false;
    return sameIgnoringCase(wanted, found);
}

struct Section {
    size_t open;  // its "["
    size_t body;  // after its "]"
    size_t end;   // the next "[" outside a comment, or the end of the text
};

std::optional<Section> findSection(std::string_view text, std::string_view name) {
    for (size_t open = nextSectionOpen(text, 0); open < text.size(); open = nextSectionOpen(text, open + 1)) {
        const size_t lineEnd = contentEnd(text, open, lineFeedFrom(text, open, text.size()));
        const size_t close = text.substr(0, lineEnd).find(']', open);
        if (close >= lineEnd) continue;
        if (sectionNameMatches(name, trimmed(text.substr(open + 1, close - open - 1))))
            return Section{open, close + 1, nextSectionOpen(text, close + 1)};
    }
    return std::nullopt;
}

struct KeyLine {
    size_t begin;       // first character of the line
    size_t valueBegin;  // first non-blank after "=" (an opening quote included)
    size_t end;         // after the line's line feed, or the section end
    std::string_view value;  // without blanks, comment and the pair of quotes
};

std::string_view unquoted(std::string_view value) {
    if (!value.empty() && value.front() == '"') value.remove_prefix(1);
    if (!value.empty() && value.back() == '"') value.remove_suffix(1);
    return value;
}

// The line of key in the section, whatever its value; the reader treats an empty value
// as missing, the writer replaces it.
std::optional<KeyLine> findKey(std::string_view text, const Section& section, std::string_view key) {
    for (size_t line = section.body; line < section.end;) {
        const size_t feed = lineFeedFrom(text, line, section.end);
        const size_t next = feed < section.end ? feed + 1 : section.end;
        const size_t stop = contentEnd(text, line, feed);
        const size_t equals = text.substr(0, stop).find('=', line);
        if (equals != std::string_view::npos && keyMatches(key, trimmed(text.substr(line, equals - line)))) {
            size_t valueBegin = equals + 1;
            while (valueBegin < stop && isSpace(text[valueBegin])) ++valueBegin;
            const std::string_view value = trimmed(text.substr(valueBegin, stop - valueBegin));
            return KeyLine{line, valueBegin, next, unquoted(value)};
        }
        line = next;
    }
    return std::nullopt;
}

std::optional<std::string_view> findValue(std::string_view text, const char* section, const char* key) {
    if (!section || !key) return std::nullopt;
    const std::optional<Section> found = findSection(text, section);
    if (!found) return std::nullopt;
    const std::optional<KeyLine> line = findKey(text, *found, key);
    if (!line || line->value.empty()) return std::nullopt;
    return line->value;
}

int copyBounded(char* out, int outSize, std::string_view text) {
    const size_t count = text.size() < static_cast<size_t>(outSize - 1) ? text.size() : outSize - 1;
    MEM_Copy(out, text.data(), static_cast<long>(count));
    out[count] = '\0';
    return static_cast<int>(count);
}

// A loaded file: the package layer's copy of a member, or the loose file.
struct LoadedText {
    unsigned char* bytes = nullptr;
    uint32_t size = 0;
};

LoadedText loadText(const char* path, EngineContext* context) {
    LoadedText loaded;
    loaded.bytes = PKG_LoadMemberCopy(path, &loaded.size, context);
    if (!loaded.bytes) ERR_Report(context, kErrReadFile, path, 0, nullptr, 0);
    return loaded;
}

bool cacheHolds(const ProfileCache& cache, const char* path) {
    return cache.text && cache.path && STR_Cmp(cache.path, path) == 0;
}

// The text of path through the context's cache, which is refilled when it holds
// another file. Empty when the file cannot be read.
std::string_view cachedText(const char* path, EngineContext& context) {
    ProfileCache& cache = context.profileCache;
    if (cacheHolds(cache, path)) return {cache.text, cache.length};
    PRF_DropCache(cache);
    const LoadedText loaded = loadText(path, &context);
    if (!loaded.bytes) return {};
    char* key = STR_Dup(path);
    if (!key) {
        PKG_ReleaseMember(loaded.bytes, &context);
        return {};
    }
    // Loaded buffers carry zero bytes behind the data, so the text is terminated.
    cache.path = key;
    cache.text = reinterpret_cast<char*>(loaded.bytes);
    cache.length = loaded.size;
    cache.capacity = loaded.size + 1;
    return {cache.text, cache.length};
}

// The text a read or write works on: cached with a context, held privately without.
class ProfileText {
public:
    ProfileText(const char* path, EngineContext* context) {
        if (!path) return;
        if (context) {
            text_ = cachedText(path, *context);
            return;
        }
        private_ = loadText(path, nullptr);
        text_ = {reinterpret_cast<const char*>(private_.bytes), private_.size};
    }
    ~ProfileText() { PKG_ReleaseMember(private_.bytes, nullptr); }
    ProfileText(const ProfileText&) = delete;
    ProfileText& operator=(const ProfileText&) = delete;

    std::string_view text() const { return text_; }

private:
    LoadedText private_;
    std::string_view text_;
};

// Puts a line at position at, first ending the line before it when it has no line feed.
void insertLine(std::string& text, size_t at, const std::string& line) {
    const bool needsBreak = at > 0 && text[at - 1] != '\n';
    text.insert(at, needsBreak ? std::string(kLineEnd) + line : line);
}

std::string keyLine(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value) + std::string(kLineEnd);
}

void editText(std::string& text, std::string_view section, std::string_view key, std::string_view value) {
    const std::optional<Section> found = findSection(text, section);
    if (!found) {
        if (!key.empty() && !value.empty())
            insertLine(text, text.size(), "[" + std::string(section) + "]" + std::string(kLineEnd) + keyLine(key, value));
        return;
    }
    if (key.empty()) {
        text.erase(found->open, found->end - found->open);
        return;
    }
    const std::optional<KeyLine> line = findKey(text, *found, key);
    if (line && value.empty())
        text.erase(line->begin, line->end - line->begin);
    else if (line)
        text.replace(line->valueBegin, line->end - line->valueBegin, std::string(value) + std::string(kLineEnd));
    else if (!value.empty())
        insertLine(text, found->end, keyLine(key, value));
}

// Opens path for writing by the name rule the reader loads it by, so that what is
// written is what the next read finds.
StreamRecord* openForWriting(const char* path, const char* mode) {
    char resolved[kMaxPathBytes];
    if (!path || !resolveDataFilePath(path, resolved, sizeof resolved)) return nullptr;
    return FIO_Open(resolved, mode);
}

bool writeWhole(const char* path, const char* mode, std::string_view text) {
    StreamRecord* file = openForWriting(path, mode);
    if (!file) return false;
    const long length = static_cast<long>(text.size());
    const bool written = length == 0 || FIO_Write(text.data(), 1, length, file) == length;
    FIO_Close(file);
    return written;
}

std::string decimal(int number) {
    char digits[kNumberBufferSize];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    return std::string(digits, result.ptr);
}

int appendLine(const char* path, std::initializer_list<std::string_view> parts) {
    try {
        std::string line;
        for (std::string_view part : parts) line += part;
        line += kLineEnd;
        return writeWhole(path, "ab", line) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

}  // namespace

void PRF_DropCache(ProfileCache& cache) {
    if (!cache.borrowed) MEM_Free(cache.text);
    MEM_Free(cache.path);
    cache = ProfileCache{};
}

int PRF_GetProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                         int outSize, const char* path, EngineContext* context) {
    if (!out || outSize < 1) return 0;
    const ProfileText profile(path, context);
    if (const std::optional<std::string_view> value = findValue(profile.text(), section, key)) {
        copyBounded(out, outSize, *value);
        return static_cast<int>(value->size());
    }
    return copyBounded(out, outSize, defaultValue ? defaultValue : "");
}

int PRF_GetProfileInt(const char* section, const char* key, int defaultValue, const char* path,
                      EngineContext* context) {
    char value[kNumberBufferSize];
    if (PRF_GetProfileString(section, key, nullptr, value, sizeof value, path, context) == 0) return defaultValue;
    int number = 0;
    STR_ReadIntToken(value, &number);
    return number;
}

int PRF_WriteProfileString(const char* section, const char* key, const char* value, const char* path,
                           EngineContext* context) {
    if (!section || !key) return 0;
    try {
        std::string text(ProfileText(path, context).text());
        editText(text, section, key, value ? value : "");
        const bool written = path && writeWhole(path, "wb", text);
        if (context) PRF_DropCache(context->profileCache);
        if (!written && path) ERR_Report(context, kErrWriteFile, path, 0, nullptr, 0);
        return written ? 1 : 0;
    } catch (const std::bad_alloc&) {
        if (context) PRF_DropCache(context->profileCache);
        return 0;
    }
}

int PRF_WriteProfileInt(const char* section, const char* key, int number, const char* path,
                        EngineContext* context) {
    PRF_WriteProfileString(section, key, decimal(number).c_str(), path, context);
    return number;
}

int appendNumberLine(const char* path, int number) { return appendLine(path, {decimal(number)}); }

int appendLabelledNumberLine(const char* path, const char* prefix, int number, const char* suffix) {
    return appendLine(path, {prefix ? prefix : "", decimal(number), suffix ? suffix : ""});
}

int appendTextLine(const char* path, const char* text) { return appendLine(path, {text ? text : ""}); }

}  // namespace qx
