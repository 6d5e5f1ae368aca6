#include "lua/XLuaPatternMatcher.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
using Byte = unsigned char;
using Result = XLuaPatternMatch::Result;

// Stands in for a null subject or pattern (of length 0).
const Byte C_nothing[1] = { 0 };

// One matching operation: the subject and the pattern as byte ranges, the captures opened so far,
// the nesting and the steps left, and why the operation ended early. Plain data in the frame of
// the public function; every function below returns null for "no match here", and once failure
// is set also for "stop": the callers that would try another way look at failure first.
struct XMatcher
{
    const Byte* subjectBegin;
    const Byte* subjectEnd;
    const Byte* patternEnd;
    int depthLeft;
    int level;
    struct
    {
        const Byte* start;
        size_t length;
    } captures[XLuaPatternMatch::C_maxCaptures];
    long long left;
    XLuaPatternBudget* budget;
    Result failure;
    XLuaPatternMatch* out;
};

const Byte* xmatch(XMatcher& m, const Byte* s, const Byte* p);

// The steps ran out: the budget's refill decides whether the operation goes on.
bool xrefill(XMatcher& m)
{
    XLuaPatternBudget& budget = *m.budget;
    budget.left = m.left;
    while (budget.left < 0)
        if (budget.refill == nullptr || !budget.refill(budget))
        {
            m.failure = XLuaPatternMatch::C_outOfSteps;
            return false;
        }
    m.left = budget.left;
    return true;
}

inline bool xspend(XMatcher& m, long long steps)
{
    m.left -= steps;
    return m.left >= 0 || xrefill(m);
}

const Byte* xfail(XMatcher& m, const char* text, int number = -1)
{
    if (number >= 0)
        std::snprintf(m.out->error, sizeof(m.out->error), text, number);
    else
        std::snprintf(m.out->error, sizeof(m.out->error), "%s", text);
    m.failure = XLuaPatternMatch::C_patternError;
    return nullptr;
}

// The end of the single-character class that starts at p (p inside the pattern): after "%x",
// after the closing ']' of a set, or after the one character.
const Byte* xclassEnd(XMatcher& m, const Byte* p)
{
    const Byte* const end = m.patternEnd;
    if (*p == '%')
        return p + 1 < end ? p + 2 : xfail(m, "malformed pattern (ends with '%')");
    if (*p != '[')
        return p + 1;
    const Byte* q = p + 1;
    if (q < end && *q == '^')
        ++q;
    // The first character of a set stands for itself, a ']' as well; "%]" is a ']' too.
    do
    {
        if (q >= end)
            return xfail(m, "malformed pattern (missing ']')");
        if (*q++ == '%' && q < end)
            ++q;
    } while (q >= end || *q != ']');
    return q + 1;
}

// Whether c belongs to the class of "%" followed by letter: a letter names a class (its capital
// the complement), anything else stands for itself.
bool xinClass(int c, int letter)
{
    bool in = false;
    switch (letter | 0x20)
    {
        case 'a': in = std::isalpha(c) != 0; break;
        case 'c': in = std::iscntrl(c) != 0; break;
        case 'd': in = std::isdigit(c) != 0; break;
        case 'g': in = std::isgraph(c) != 0; break;
        case 'l': in = std::islower(c) != 0; break;
        case 'p': in = std::ispunct(c) != 0; break;
        case 's': in = std::isspace(c) != 0; break;
        case 'u': in = std::isupper(c) != 0; break;
        case 'w': in = std::isalnum(c) != 0; break;
        case 'x': in = std::isxdigit(c) != 0; break;
        case 'z': in = c == 0; break; // the zero byte, kept for older scripts
        default: return letter == c;
    }
    return (letter & 0x20) != 0 ? in : !in;
}

// Whether c belongs to the set from '[' at open to its ']' at close.
bool xinSet(int c, const Byte* open, const Byte* close)
{
    const Byte* p = open + 1;
    bool hit = true;
    if (*p == '^')
    {
        hit = false;
        ++p;
    }
    for (; p < close; ++p)
    {
        if (*p == '%')
        {
            ++p;
            if (xinClass(c, *p))
                return hit;
        }
        else if (p + 2 < close && p[1] == '-')
        {
            if (p[0] <= c && c <= p[2])
                return hit;
            p += 2;
        }
        else if (*p == c)
            return hit;
    }
    return !hit;
}

// Whether the subject byte at s matches the class from p to ep.
inline bool xsingle(const XMatcher& m, const Byte* s, const Byte* p, const Byte* ep)
{
    if (s >= m.subjectEnd)
        return false;
    const int c = *s;
    switch (*p)
    {
        case '.': return true;
        case '%': return xinClass(c, p[1]);
        case '[': return xinSet(c, p, ep - 1);
        default: return *p == c;
    }
}

// "x*" and "x+": as many as match, then fewer until the rest matches.
const Byte* xlongest(XMatcher& m, const Byte* s, const Byte* p, const Byte* ep)
{
    size_t count = 0;
    while (xsingle(m, s + count, p, ep))
        ++count;
    if (!xspend(m, (long long) count))
        return nullptr;
    for (;;)
    {
        const Byte* matched = xmatch(m, s + count, ep + 1);
        if (matched != nullptr || m.failure != XLuaPatternMatch::C_matched || count == 0)
            return matched;
        --count;
    }
}

// "x-": as few as let the rest match.
const Byte* xshortest(XMatcher& m, const Byte* s, const Byte* p, const Byte* ep)
{
    for (;;)
    {
        const Byte* matched = xmatch(m, s, ep + 1);
        if (matched != nullptr || m.failure != XLuaPatternMatch::C_matched || !xsingle(m, s, p, ep))
            return matched;
        ++s;
    }
}

// "%bxy" with p after "%b": x, then bytes up to the y that balances it.
const Byte* xbalanced(XMatcher& m, const Byte* s, const Byte* p)
{
    if (p + 1 >= m.patternEnd)
        return xfail(m, "malformed pattern (missing arguments to '%b')");
    const Byte open = p[0], close = p[1];
    if (s >= m.subjectEnd || *s != open)
        return nullptr;
    int depth = 1;
    for (const Byte* q = s + 1; q < m.subjectEnd; ++q)
    {
        if (*q == close)
        {
            if (--depth == 0)
                return xspend(m, q - s) ? q + 1 : nullptr;
        }
        else if (*q == open)
            ++depth;
    }
    xspend(m, m.subjectEnd - s);
    return nullptr;
}

// "%1" to "%9": the bytes of that capture again.
const Byte* xsameAsCapture(XMatcher& m, const Byte* s, Byte digit)
{
    const int index = digit - '1';
    if (index < 0 || index >= m.level || m.captures[index].length == XLuaPatternMatcher::C_unfinished)
        return xfail(m, "invalid capture index %%%d", index + 1);
    const size_t length = m.captures[index].length;
    if (length == XLuaPatternMatcher::C_position || (size_t) (m.subjectEnd - s) < length)
        return nullptr;
    if (!xspend(m, (long long) length) || std::memcmp(m.captures[index].start, s, length) != 0)
        return nullptr;
    return s + length;
}

const Byte* xopenCapture(XMatcher& m, const Byte* s, const Byte* p, size_t length)
{
    if (m.level >= XLuaPatternMatch::C_maxCaptures)
        return xfail(m, "too many captures");
    m.captures[m.level].start = s;
    m.captures[m.level].length = length;
    ++m.level;
    const Byte* matched = xmatch(m, s, p);
    if (matched == nullptr)
        --m.level;
    return matched;
}

const Byte* xcloseCapture(XMatcher& m, const Byte* s, const Byte* p)
{
    int open = m.level - 1;
    while (open >= 0 && m.captures[open].length != XLuaPatternMatcher::C_unfinished)
        --open;
    if (open < 0)
        return xfail(m, "invalid pattern capture");
    m.captures[open].length = (size_t) (s - m.captures[open].start);
    const Byte* matched = xmatch(m, s, p);
    if (matched == nullptr)
        m.captures[open].length = XLuaPatternMatcher::C_unfinished;
    return matched;
}

// Counts one level of nesting for as long as it lives.
struct XLevel
{
    explicit XLevel(XMatcher& matcher) : m(matcher) {}
    ~XLevel() { ++m.depthLeft; }
    XMatcher& m;
};

// The items from p on, matched from s; the end of the match or null. Items that leave no choice
// go on in the loop; a choice (a repetition, a capture) goes one level deeper.
const Byte* xmatch(XMatcher& m, const Byte* s, const Byte* p)
{
    if (m.depthLeft-- == 0)
        return xfail(m, "pattern too complex");
    const XLevel level(m);
    const Byte* const end = m.patternEnd;
    for (;;)
    {
        if (!xspend(m, 1))
            return nullptr;
        if (p == end)
            return s;
        switch (*p)
        {
            case '(':
                if (p + 1 < end && p[1] == ')')
                    return xopenCapture(m, s, p + 2, XLuaPatternMatcher::C_position);
                return xopenCapture(m, s, p + 1, XLuaPatternMatcher::C_unfinished);
            case ')':
                return xcloseCapture(m, s, p + 1);
            case '$':
                if (p + 1 == end)
                    return s == m.subjectEnd ? s : nullptr;
                break;
            case '%':
                if (p + 1 >= end)
                    break;
                if (p[1] == 'b')
                {
                    s = xbalanced(m, s, p + 2);
                    if (s == nullptr)
                        return nullptr;
                    p += 4;
                    continue;
                }
                if (p[1] == 'f')
                {
                    p += 2;
                    if (p >= end || *p != '[')
                        return xfail(m, "missing '[' after '%f' in pattern");
                    const Byte* ep = xclassEnd(m, p);
                    if (ep == nullptr)
                        return nullptr;
                    const int before = s > m.subjectBegin ? s[-1] : 0;
                    const int at = s < m.subjectEnd ? *s : 0;
                    if (xinSet(before, p, ep - 1) || !xinSet(at, p, ep - 1))
                        return nullptr;
                    p = ep;
                    continue;
                }
                if (p[1] >= '0' && p[1] <= '9')
                {
                    s = xsameAsCapture(m, s, p[1]);
                    if (s == nullptr)
                        return nullptr;
                    p += 2;
                    continue;
                }
                break;
            default:
                break;
        }

        // One character class, perhaps repeated.
        const Byte* ep = xclassEnd(m, p);
        if (ep == nullptr)
            return nullptr;
        const Byte repeat = ep < end ? *ep : 0;
        if (!xsingle(m, s, p, ep))
        {
            if (repeat != '*' && repeat != '?' && repeat != '-')
                return nullptr;
            p = ep + 1; // none is enough
            continue;
        }
        switch (repeat)
        {
            case '?':
            {
                const Byte* matched = xmatch(m, s + 1, ep + 1);
                if (matched != nullptr || m.failure != XLuaPatternMatch::C_matched)
                    return matched;
                p = ep + 1;
                continue;
            }
            case '+': return xlongest(m, s + 1, p, ep);
            case '*': return xlongest(m, s, p, ep);
            case '-': return xshortest(m, s, p, ep);
            default:
                ++s;
                p = ep;
                continue;
        }
    }
}

void xbegin(XMatcher& m, const char*& subject, size_t& subjectLength, const char*& pattern, size_t& patternLength,
            XLuaPatternBudget& budget, XLuaPatternMatch& match)
{
    if (subject == nullptr)
    {
        subject = reinterpret_cast<const char*>(C_nothing);
        subjectLength = 0;
    }
    if (pattern == nullptr)
    {
        pattern = reinterpret_cast<const char*>(C_nothing);
        patternLength = 0;
    }
    m.subjectBegin = reinterpret_cast<const Byte*>(subject);
    m.subjectEnd = m.subjectBegin + subjectLength;
    m.patternEnd = reinterpret_cast<const Byte*>(pattern) + patternLength;
    m.depthLeft = XLuaPatternMatcher::C_maxDepth;
    m.level = 0;
    m.left = budget.left;
    m.budget = &budget;
    m.failure = XLuaPatternMatch::C_matched;
    m.out = &match;
    match.captureCount = 0;
    match.error[0] = 0;
}

// Tries the pattern from p at s once; hands the steps left back to the budget.
inline Result xtry(XMatcher& m, const Byte* s, const Byte* p)
{
    m.level = 0;
    m.depthLeft = XLuaPatternMatcher::C_maxDepth;
    const Byte* matched = xmatch(m, s, p);
    m.budget->left = m.left;
    if (matched == nullptr)
        return m.failure != XLuaPatternMatch::C_matched ? m.failure : XLuaPatternMatch::C_noMatch;
    XLuaPatternMatch& out = *m.out;
    out.start = (size_t) (s - m.subjectBegin);
    out.end = (size_t) (matched - m.subjectBegin);
    out.captureCount = m.level;
    for (int i = 0; i < m.level; ++i)
    {
        out.captures[i].start = (size_t) (m.captures[i].start - m.subjectBegin);
        out.captures[i].length = m.captures[i].length;
    }
    return XLuaPatternMatch::C_matched;
}
// The byte every match must start with, when the first item is one fixed byte that must be there
// (a character or an escaped punctuation character, not followed by a repetition that allows
// none, or the x of "%bxy"); -1 otherwise. At any other byte that item fails at once, without an
// error, so a search may skip to the next place of that byte.
int xfirstByte(const Byte* p, const Byte* end)
{
    if (p == end)
        return -1;
    int first = *p;
    const Byte* next = p + 1;
    if (first == '%')
    {
        if (end - p >= 4 && p[1] == 'b')
            return p[2];
        if (end - p < 2 || std::isalnum(p[1]))
            return -1;
        first = p[1];
        next = p + 2;
    }
    else if (first != 0 && std::strchr("^$*+?.([)-", first) != nullptr)
        return -1;
    if (next < end && (*next == '*' || *next == '?' || *next == '-'))
        return -1;
    return first;
}
} // namespace

Result XLuaPatternMatcher::Xfind(const char* subject, size_t subjectLength, const char* pattern, size_t patternLength,
                                 size_t from, XLuaPatternBudget& budget, XLuaPatternMatch& match)
{
    XMatcher m;
    xbegin(m, subject, subjectLength, pattern, patternLength, budget, match);
    if (from > subjectLength)
        return XLuaPatternMatch::C_noMatch;
    const Byte* p = reinterpret_cast<const Byte*>(pattern);
    const bool anchored = patternLength > 0 && *p == '^';
    if (anchored)
        ++p;
    const int first = anchored ? -1 : xfirstByte(p, m.patternEnd);
    for (const Byte* s = m.subjectBegin + from;; ++s)
    {
        if (first >= 0)
        {
            const auto* next = static_cast<const Byte*>(std::memchr(s, first, (size_t) (m.subjectEnd - s)));
            const bool goOn = xspend(m, (next != nullptr ? next : m.subjectEnd) - s);
            budget.left = m.left;
            if (!goOn)
                return XLuaPatternMatch::C_outOfSteps;
            if (next == nullptr)
                return XLuaPatternMatch::C_noMatch;
            s = next;
        }
        const Result result = xtry(m, s, p);
        if (result != XLuaPatternMatch::C_noMatch || anchored || s == m.subjectEnd)
            return result;
    }
}

Result XLuaPatternMatcher::XmatchAt(const char* subject, size_t subjectLength, const char* pattern,
                                    size_t patternLength, size_t at, XLuaPatternBudget& budget,
                                    XLuaPatternMatch& match)
{
    XMatcher m;
    xbegin(m, subject, subjectLength, pattern, patternLength, budget, match);
    if (at > subjectLength)
        return XLuaPatternMatch::C_noMatch;
    return xtry(m, m.subjectBegin + at, reinterpret_cast<const Byte*>(pattern));
}

Result XLuaPatternMatcher::XfindPlain(const char* subject, size_t subjectLength, const char* needle,
                                      size_t needleLength, size_t from, XLuaPatternBudget& budget,
                                      XLuaPatternMatch& match)
{
    XMatcher m;
    xbegin(m, subject, subjectLength, needle, needleLength, budget, match);
    if (from > subjectLength || needleLength > subjectLength - from)
        return XLuaPatternMatch::C_noMatch;
    // Each place of the needle's first byte costs the bytes up to it and the needle's length.
    const Byte* const first = reinterpret_cast<const Byte*>(needle);
    const Byte* const last = m.subjectEnd - needleLength; // the last place the needle fits
    const Byte* at = m.subjectBegin + from;
    Result result = needleLength == 0 ? XLuaPatternMatch::C_matched : XLuaPatternMatch::C_noMatch;
    while (result == XLuaPatternMatch::C_noMatch)
    {
        const Byte* candidate = static_cast<const Byte*>(std::memchr(at, *first, (size_t) (last - at) + 1));
        if (!xspend(m, (candidate != nullptr ? candidate - at : last - at) + (long long) needleLength))
            result = XLuaPatternMatch::C_outOfSteps;
        else if (candidate == nullptr)
            break;
        else if (std::memcmp(candidate + 1, first + 1, needleLength - 1) == 0)
        {
            at = candidate;
            result = XLuaPatternMatch::C_matched;
        }
        else if (candidate == last)
            break;
        else
            at = candidate + 1;
    }
    budget.left = m.left;
    if (result == XLuaPatternMatch::C_matched)
    {
        match.start = (size_t) (at - m.subjectBegin);
        match.end = match.start + needleLength;
    }
    return result;
}

bool XLuaPatternMatcher::XisPlain(const char* pattern, size_t patternLength)
{
    for (size_t i = 0; pattern != nullptr && i < patternLength; ++i)
        switch (pattern[i])
        {
            case '^': case '$': case '*': case '+': case '?': case '.': case '(': case '[': case '%': case '-':
                return false;
            default:
                break;
        }
    return true;
}
