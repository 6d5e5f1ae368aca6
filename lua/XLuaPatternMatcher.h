#pragma once
// The pattern language of the string functions a driver script calls (find, match, gmatch, gsub):
// a backtracking matcher over bytes that counts its steps against a budget and gives up, instead
// of running on, once the budget is spent. Plain functions over (subject, length, pattern, length)
// that check every length and position they are given, hold no state between calls and allocate
// nothing; the sandbox's string functions and the fuzz target call them on any thread.

#include <cstddef>

/** The steps one operation may take. A step is one pattern item tried at one position or one
    subject byte looked at. Lives in the caller's frame for the length of the operation. */
struct XLuaPatternBudget
{
    /** Steps left; the matcher counts down and asks refill once this falls below zero. */
    long long left = 0;
    /** Called with this budget when its steps ran out (left is then below zero, by the steps
        taken beyond it): gives new steps (true) or ends the operation (false). Null: no more. */
    bool (*refill)(XLuaPatternBudget& budget) = nullptr;
    /** The caller's own data for refill. */
    void* context = nullptr;
};

/** One capture of a match: bytes of the subject, or a position. */
struct XLuaPatternCapture
{
    /** Offset in the subject (of the captured bytes, or the position itself). */
    size_t start;
    /** Length in bytes, or XLuaPatternMatcher::C_position / C_unfinished. */
    size_t length;
};

/** What a match attempt found; plain data that the matcher fills (the captures up to
    captureCount, and start and end only for a match), so that a caller's frame need not clear it. */
struct XLuaPatternMatch
{
    enum Result
    {
        C_matched = 0,
        C_noMatch,
        /** The pattern is malformed or too complex: error holds the text a script sees. */
        C_patternError,
        /** The budget ran out (the refill said no). */
        C_outOfSteps
    };
    /** The most captures a pattern may hold. */
    static constexpr int C_maxCaptures = 32;

    /** The matched bytes: subject offsets [start, end). */
    size_t start = 0;
    size_t end = 0;
    /** The captures in the order of their opening parentheses. */
    int captureCount = 0;
    XLuaPatternCapture captures[C_maxCaptures];
    /** Zero-terminated error text of C_patternError. */
    char error[64];
};

class XLuaPatternMatcher
{
public:
    /** The deepest nesting of captures and repetitions that may still backtrack. */
    static constexpr int C_maxDepth = 200;
    /** The length of a position capture "()". */
    static constexpr size_t C_position = (size_t) -2;
    /** The length of a capture whose closing parenthesis the match did not reach. */
    static constexpr size_t C_unfinished = (size_t) -1;

    /** The first match of the pattern at or after subject offset from (no match when from is past
        the end); a leading '^' anchors it at from. Null pointers count as empty. */
    static XLuaPatternMatch::Result Xfind(const char* subject, size_t subjectLength, const char* pattern,
                                          size_t patternLength, size_t from, XLuaPatternBudget& budget,
                                          XLuaPatternMatch& match);

    /** The match of the pattern at exactly subject offset at; '^' is an ordinary character here
        (the iterating functions try every offset themselves). */
    static XLuaPatternMatch::Result XmatchAt(const char* subject, size_t subjectLength, const char* pattern,
                                             size_t patternLength, size_t at, XLuaPatternBudget& budget,
                                             XLuaPatternMatch& match);

    /** The first occurrence of the needle's bytes at or after subject offset from; an empty
        needle is found at from. */
    static XLuaPatternMatch::Result XfindPlain(const char* subject, size_t subjectLength, const char* needle,
                                               size_t needleLength, size_t from, XLuaPatternBudget& budget,
                                               XLuaPatternMatch& match);

    /** True when the pattern holds none of the characters that make it more than its bytes. */
    static bool XisPlain(const char* pattern, size_t patternLength);
};
