#include "model/component/XCompileFailure.h"

#include "core/XLiteral.h"
#include "core/XLogger.h"

namespace
{
constexpr int C_internalErrorText = 71; // message table: "Internal Error. Code="
}

juce::String XinternalErrorText(const char* code)
{
    return XLiteral::XgetText(C_internalErrorText) + code + "\n";
}

bool XfailCompile(int& status, juce::String& message, const juce::String& log, const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, log);
    message += text;
    status = 2;
    return false;
}

bool XfailCompileInternal(int& status, juce::String& message, const juce::String& log, const char* code)
{
    return XfailCompile(status, message, log, XinternalErrorText(code));
}
