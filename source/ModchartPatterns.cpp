/*
 * Matches Lua patterns against a string by backtracking and puts the result behind the four
 * functions that install writes into the string table. findOrMatch, gmatchNext and gsub fill a
 * Match through prepare, then call doMatch at one start after another, clearing level and depth
 * before each try. doMatch walks the pattern and recurses through the expand and capture helpers
 * wherever it may have to come back; a null result means that way failed and the caller tries its
 * next one. Captures are pointers into the subject, so they are pushed while the subject is still
 * held by the Lua stack or an upvalue.
 */
#include "ModchartPatterns.h"

#include <lua.hpp>

#include <cctype>
#include <cstring>

#include "ModchartState.h"

namespace ModchartPatterns {

namespace {

constexpr char escape = '%';
// A pattern without one of these is searched for as plain text by find. The closing parenthesis is
// absent, so find("a)b", ")") gives 2, while match with the same pattern raises "invalid pattern
// capture".
constexpr const char* specials = "^$*+?.([%-";
constexpr int maxCaptures = 32;
// Nested matcher calls (each item of a pattern may recurse); deeper patterns are refused, not run into
// the end of the C stack.
constexpr int maxDepth = 200;
// Both stand in capture[].length, where real lengths are 0 or more: -1 marks a capture still open,
// -2 a "()" that records only a place.
constexpr ptrdiff_t unfinished = -1;
constexpr ptrdiff_t position = -2;

struct Match {
    const char* subject;
    const char* subjectEnd;
    const char* patternEnd;
    lua_State* L;
    int level = 0;
    int depth = 0;
    // Neither prepare nor a new start position resets this, so many short tries in one call still
    // add up to a look at the clock.
    unsigned steps = 0;
    struct {
        const char* start;
        ptrdiff_t length;
    } capture[maxCaptures];
};

// Every step of the matcher comes through here: the clock is read now and then, and past the budget the
// call ends as any runaway script code does.
void step(Match& m) {
    // checkEvery is a power of two, so the spacing stays even when the unsigned counter wraps.
    // luaL_error does not return.
    if (++m.steps % checkEvery == 0 && ModchartState::overBudget())
        luaL_error(m.L, "the script ran longer than its time budget");
}

// The innermost open capture is the one a ")" closes: in "((a)b)" the first ")" finds index 1, and
// the second finds index 0 because 1 has its length by then.
int captureToClose(Match& m) {
    int level = m.level;
    for (--level; level >= 0; --level)
        if (m.capture[level].length == unfinished) return level;
    return luaL_error(m.L, "invalid pattern capture");
}

// Turns the digit after "%" into an index: '1' becomes 0, and '0' becomes -1 and is refused. A
// reference to a capture that is still open, as in "(a%1)", is an error too.
int checkCapture(Match& m, int l) {
    l -= '1';
    if (l < 0 || l >= m.level || m.capture[l].length == unfinished)
        return luaL_error(m.L, "invalid capture index");
    return l;
}

// Returns the place just past one single-character item, where a quantifier may stand: for
// "[a-z]+" that is the "+". Malformed items raise here, so the matching functions may read the
// item without checking its end again.
const char* classEnd(Match& m, const char* p) {
    if (p >= m.patternEnd) luaL_error(m.L, "malformed pattern (ends with '%%')");
    switch (*p++) {
    case escape:
        if (p >= m.patternEnd) luaL_error(m.L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (p < m.patternEnd && *p == '^') p++;
        // The body runs once before "]" is looked for, so "[]]" is a set holding "]". An escaped
        // character is skipped whole, which keeps the "%]" in "[%]a]" from closing the set.
        do {
            if (p >= m.patternEnd) luaL_error(m.L, "malformed pattern (missing ']')");
            if (*(p++) == escape && p < m.patternEnd) p++;
        } while (p >= m.patternEnd || *p != ']');
        return p + 1;
    default:
        return p;
    }
}

// A capital letter negates its class, so "%D" accepts what "%d" does not. Anything that is no
// class letter stands for itself, as in "%.".
bool matchClass(int c, int cl) {
    bool res;
    switch (std::tolower(cl)) {
    case 'a':
        res = std::isalpha(c);
        break;
    case 'c':
        res = std::iscntrl(c);
        break;
    case 'd':
        res = std::isdigit(c);
        break;
    case 'l':
        res = std::islower(c);
        break;
    case 'p':
        res = std::ispunct(c);
        break;
    case 's':
        res = std::isspace(c);
        break;
    case 'u':
        res = std::isupper(c);
        break;
    case 'w':
        res = std::isalnum(c);
        break;
    case 'x':
        res = std::isxdigit(c);
        break;
    case 'z':
        res = c == 0;
        break;
    default:
        return cl == c;
    }
    return std::isupper(cl) ? !res : res;
}

// Here p is at "[" and ec at the closing "]". Stepping over "^" flips what a hit returns, and
// running out of items returns the opposite.
bool matchBracketClass(int c, const char* p, const char* ec) {
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        p++;
    }
    while (++p < ec) {
        if (*p == escape) {
            p++;
            if (matchClass(c, static_cast<unsigned char>(*p))) return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            p += 2;
            if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p)) return sig;
        } else if (static_cast<unsigned char>(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

// At the end of the subject this is false for every item, so callers may pass s equal to
// subjectEnd without reading past it.
bool singleMatch(Match& m, const char* s, const char* p, const char* ep) {
    if (s >= m.subjectEnd) return false;
    const int c = static_cast<unsigned char>(*s);
    switch (*p) {
    case '.':
        return true;
    case escape:
        return matchClass(c, static_cast<unsigned char>(*(p + 1)));
    case '[':
        return matchBracketClass(c, p, ep - 1);
    default:
        return static_cast<unsigned char>(*p) == c;
    }
}

const char* doMatch(Match& m, const char* s, const char* p);

// p is at the two delimiters after "%b". With "()" on "(a(b)c)d" the count goes 1, 2, 1, 0 and the
// result points at "d".
const char* matchBalance(Match& m, const char* s, const char* p) {
    if (p + 1 >= m.patternEnd) luaL_error(m.L, "missing arguments to '%%b'");
    if (s >= m.subjectEnd || *s != *p) return nullptr;
    const int open = *p, close = *(p + 1);
    int count = 1;
    while (++s < m.subjectEnd) {
        step(m);
        // The closer is tested first, so with equal delimiters, as in "%b||", the second one ends
        // the match instead of nesting.
        if (*s == close) {
            if (--count == 0) return s + 1;
        } else if (*s == open) {
            count++;
        }
    }
    return nullptr;
}

// Takes as many as fit, then gives them back one at a time. For "a*ab" on "aaab", i reaches 3, the
// rest fails at "b", and with i at 2 the remaining "ab" matches.
const char* maxExpand(Match& m, const char* s, const char* p, const char* ep) {
    ptrdiff_t i = 0;
    while (singleMatch(m, s + i, p, ep)) {
        step(m);
        i++;
    }
    while (i >= 0) {
        step(m);
        if (const char* res = doMatch(m, s + i, ep + 1)) return res;
        i--;
    }
    return nullptr;
}

// Tries the rest of the pattern before taking each further character, so the shortest run that
// lets the rest match wins.
const char* minExpand(Match& m, const char* s, const char* p, const char* ep) {
    for (;;) {
        step(m);
        if (const char* res = doMatch(m, s, ep + 1)) return res;
        if (!singleMatch(m, s, p, ep)) return nullptr;
        s++;
    }
}

// The slot must be filled before the rest is matched, since a later ")" or "%1" looks it up; on
// failure the level goes back so another branch can reuse it.
const char* startCapture(Match& m, const char* s, const char* p, ptrdiff_t what) {
    if (m.level >= maxCaptures) luaL_error(m.L, "too many captures");
    m.capture[m.level].start = s;
    m.capture[m.level].length = what;
    m.level++;
    const char* res = doMatch(m, s, p);
    if (!res) m.level--;
    return res;
}

const char* endCapture(Match& m, const char* s, const char* p) {
    const int l = captureToClose(m);
    m.capture[l].length = s - m.capture[l].start;
    const char* res = doMatch(m, s, p);
    // Reopens the capture: a caller that backtracks may reach this ")" again with a different s.
    if (!res) m.capture[l].length = unfinished;
    return res;
}

const char* matchCapture(Match& m, const char* s, int l) {
    l = checkCapture(m, l);
    // A position capture's -2 becomes a huge size here, so a reference to one fails the length
    // test and memcmp is not reached.
    const size_t len = static_cast<size_t>(m.capture[l].length);
    if (static_cast<size_t>(m.subjectEnd - s) >= len && std::memcmp(m.capture[l].start, s, len) == 0)
        return s + len;
    return nullptr;
}

// One recursion level per item that may backtrack; plain items loop here.
struct DepthGuard {
    Match& m;
    explicit DepthGuard(Match& m) : m(m) {
        // Each capture costs two levels, one at "(" and one at ")", so the 32 allowed captures
        // reach depth 65 by themselves.
        if (++m.depth > maxDepth) luaL_error(m.L, "pattern too complex");
    }
    ~DepthGuard() { m.depth--; }
};

const char* doMatch(Match& m, const char* s, const char* p) {
    DepthGuard guard(m);
    for (;;) {
        step(m);
        if (p >= m.patternEnd) return s;
        switch (*p) {
        case '(':
            if (p + 1 < m.patternEnd && *(p + 1) == ')') return startCapture(m, s, p + 2, position);
            return startCapture(m, s, p + 1, unfinished);
        case ')':
            return endCapture(m, s, p + 1);
        case escape:
            if (p + 1 < m.patternEnd && *(p + 1) == 'b') {
                s = matchBalance(m, s, p + 2);
                if (!s) return nullptr;
                // Passes the four characters "%bxy"; s already lies behind the balanced text.
                p += 4;
                continue;
            }
            if (p + 1 < m.patternEnd && *(p + 1) == 'f') {
                p += 2;
                if (p >= m.patternEnd || *p != '[') luaL_error(m.L, "missing '[' after '%%f' in pattern");
                const char* ep = classEnd(m, p);
                const int previous = s == m.subject ? 0 : static_cast<unsigned char>(*(s - 1));
                const int current = s < m.subjectEnd ? static_cast<unsigned char>(*s) : 0;
                // The frontier matches between characters and consumes none: the one before must
                // be outside the set, the one at s inside. The subject's edges count as 0, so
                // "%f[%a]" on "1ab" matches before "a".
                if (matchBracketClass(previous, p, ep - 1) || !matchBracketClass(current, p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            if (p + 1 < m.patternEnd && std::isdigit(static_cast<unsigned char>(*(p + 1)))) {
                s = matchCapture(m, s, static_cast<unsigned char>(*(p + 1)));
                if (!s) return nullptr;
                p += 2;
                continue;
            }
            break;
        case '$':
            // "$" is an anchor only as the pattern's last character; elsewhere it falls through
            // and matches itself.
            if (p + 1 == m.patternEnd) return s == m.subjectEnd ? s : nullptr;
            break;
        default:
            break;
        }
        const char* ep = classEnd(m, p);
        const bool matched = singleMatch(m, s, p, ep);
        const char next = ep < m.patternEnd ? *ep : '\0';
        // Taking the character is tried first; if the rest then fails, the loop goes on past the
        // "?" with s unmoved.
        if (ep < m.patternEnd && next == '?') {
            if (matched)
                if (const char* res = doMatch(m, s + 1, ep + 1)) return res;
            p = ep + 1;
            continue;
        }
        if (ep < m.patternEnd && next == '*') return maxExpand(m, s, p, ep);
        // One match is required here, and maxExpand adds zero or more from the next character.
        if (ep < m.patternEnd && next == '+') return matched ? maxExpand(m, s + 1, p, ep) : nullptr;
        if (ep < m.patternEnd && next == '-') return minExpand(m, s, p, ep);
        if (!matched) return nullptr;
        s++;
        p = ep;
    }
}

// With no captures in the pattern, index 0 means the whole match from s to e, which is why "%1" in
// a gsub replacement works without parentheses.
void pushOneCapture(Match& m, int i, const char* s, const char* e) {
    if (i >= m.level) {
        if (i == 0)
            lua_pushlstring(m.L, s, static_cast<size_t>(e - s));
        else
            luaL_error(m.L, "invalid capture index");
        return;
    }
    const ptrdiff_t l = m.capture[i].length;
    if (l == unfinished) luaL_error(m.L, "unfinished capture");
    if (l == position)
        lua_pushinteger(m.L, m.capture[i].start - m.subject + 1);
    else
        lua_pushlstring(m.L, m.capture[i].start, static_cast<size_t>(l));
}

int pushCaptures(Match& m, const char* s, const char* e) {
    // find passes a null s because it has already pushed the range; the whole match is then not
    // added as a value.
    const int n = (m.level == 0 && s) ? 1 : m.level;
    luaL_checkstack(m.L, n, "too many captures");
    for (int i = 0; i < n; i++)
        pushOneCapture(m, i, s, e);
    return n;
}

void prepare(Match& m, lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
    m.L = L;
    m.subject = s;
    m.subjectEnd = s + ls;
    m.patternEnd = p + lp;
    m.level = 0;
    m.depth = 0;
}

// The 0-based start of a search, kept inside the text.
ptrdiff_t startIndex(lua_State* L, int arg, size_t length) {
    lua_Integer init = luaL_optinteger(L, arg, 1);
    // A negative start counts from the end: -2 in a text of 5 becomes 4 and then index 3. Starts
    // outside the text are clamped, so 10 gives 5, the empty place at the end.
    if (init < 0) init += static_cast<lua_Integer>(length) + 1;
    init -= 1;
    if (init < 0) init = 0;
    if (init > static_cast<lua_Integer>(length)) init = static_cast<lua_Integer>(length);
    return static_cast<ptrdiff_t>(init);
}

const char* plainFind(const char* s, size_t ls, const char* p, size_t lp) {
    if (lp == 0) return s;
    if (lp > ls) return nullptr;
    for (const char* end = s + (ls - lp); s <= end; ++s)
        if (*s == *p && std::memcmp(s + 1, p + 1, lp - 1) == 0) return s;
    return nullptr;
}

int findOrMatch(lua_State* L, bool find) {
    size_t ls = 0, lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const ptrdiff_t init = startIndex(L, 3, ls);
    // strpbrk stops at a zero byte, so the strlen test sends patterns containing one to the
    // matcher, which works by length.
    if (find && (lua_toboolean(L, 4) || std::strpbrk(p, specials) == nullptr) && std::strlen(p) == lp) {
        if (const char* found = plainFind(s + init, ls - static_cast<size_t>(init), p, lp)) {
            lua_pushinteger(L, found - s + 1);
            lua_pushinteger(L, found - s + static_cast<ptrdiff_t>(lp));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    Match m{};
    const bool anchor = lp > 0 && *p == '^';
    const char* pattern = anchor ? p + 1 : p;
    prepare(m, L, s, ls, pattern, lp - (anchor ? 1 : 0));
    const char* s1 = s + init;
    do {
        m.level = 0;
        m.depth = 0;
        if (const char* e = doMatch(m, s1, pattern)) {
            if (find) {
                lua_pushinteger(L, s1 - s + 1);
                lua_pushinteger(L, e - s);
                return pushCaptures(m, nullptr, nullptr) + 2;
            }
            return pushCaptures(m, s1, e);
        }
    } while (s1++ < m.subjectEnd && !anchor);
    lua_pushnil(L);
    return 1;
}

int find(lua_State* L) { return findOrMatch(L, true); }
int match(lua_State* L) { return findOrMatch(L, false); }

int gmatchNext(lua_State* L) {
    size_t ls = 0, lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    Match m{};
    prepare(m, L, s, ls, p, lp);
    // Upvalue 3 holds the offset for the next call. After an empty match at the end it is length +
    // 1, so the loop does not start and the iteration ends.
    for (const char* src = s + lua_tointeger(L, lua_upvalueindex(3)); src <= m.subjectEnd; src++) {
        m.level = 0;
        m.depth = 0;
        if (const char* e = doMatch(m, src, p)) {
            ptrdiff_t next = e - s;
            if (e == src) next++; // an empty match moves on by one
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return pushCaptures(m, src, e);
        }
    }
    return 0;
}

// The text, the pattern and the offset become the closure's three upvalues, in this push order. No
// anchor is split off, so a leading "^" matches itself.
int gmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatchNext, 3);
    return 1;
}

void addText(Match& m, luaL_Buffer& b, const char* s, const char* e) {
    size_t l = 0;
    const char* news = lua_tolstring(m.L, 3, &l);
    for (size_t i = 0; i < l; i++) {
        if (news[i] != escape) {
            luaL_addchar(&b, news[i]);
            continue;
        }
        // The character after "%" decides: 0 inserts the whole match, 1 to 9 a capture, any other
        // character itself. A lone "%" at the end adds nothing.
        i++;
        if (i >= l || !std::isdigit(static_cast<unsigned char>(news[i]))) {
            if (i < l) luaL_addchar(&b, news[i]);
        } else if (news[i] == '0') {
            luaL_addlstring(&b, s, static_cast<size_t>(e - s));
        } else {
            pushOneCapture(m, news[i] - '1', s, e);
            luaL_addvalue(&b);
        }
    }
}

void addValue(Match& m, luaL_Buffer& b, const char* s, const char* e) {
    lua_State* L = m.L;
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        addText(m, b, s, e);
        return;
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = pushCaptures(m, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        pushOneCapture(m, 0, s, e);
        lua_gettable(L, 3);
        break;
    }
    // A nil or false from the function or table keeps the matched text as it was.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(&b);
}

int gsub(lua_State* L) {
    size_t ls = 0, lp = 0;
    const char* src = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int tr = lua_type(L, 3);
    // The default limit is one more than the length, the largest number of matches possible: one
    // before each character and one at the end.
    const lua_Integer maxN = luaL_optinteger(L, 4, static_cast<lua_Integer>(ls) + 1);
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = lp > 0 && *p == '^';
    const char* pattern = anchor ? p + 1 : p;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    Match m{};
    prepare(m, L, src, ls, pattern, lp - (anchor ? 1 : 0));
    lua_Integer n = 0;
    while (n < maxN) {
        m.level = 0;
        m.depth = 0;
        const char* e = doMatch(m, src, pattern);
        if (e) {
            n++;
            addValue(m, b, src, e);
        }
        // After an empty match the next character is copied over, so the loop advances: "abc" with
        // "x*" and "-" gives "-a-b-c-" and 4.
        if (e && e > src) {
            src = e;
        } else if (src < m.subjectEnd) {
            step(m);
            luaL_addchar(&b, *src++);
        } else {
            break;
        }
        if (anchor) break;
    }
    luaL_addlstring(&b, src, static_cast<size_t>(m.subjectEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

} // namespace

// The string library must be open already, since this edits its existing table.
void install(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    const std::pair<const char*, lua_CFunction> functions[] = {
        {"find", find}, {"match", match}, {"gmatch", gmatch}, {"gsub", gsub}};
    for (const auto& [name, fn] : functions) {
        lua_pushcfunction(L, fn);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

} // namespace ModchartPatterns
