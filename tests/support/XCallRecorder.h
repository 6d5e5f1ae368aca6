#pragma once
// The calls a test listener got, as texts, from any thread.

#include <mutex>
#include <string>
#include <vector>

class XCallRecorder
{
public:
    std::vector<std::string> calls()
    {
        std::lock_guard<std::mutex> guard(lock);
        return recorded;
    }
    /** How many calls begin with the prefix. */
    int count(const std::string& prefix)
    {
        int n = 0;
        for (auto& call : calls())
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

protected:
    void add(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(lock);
        recorded.push_back(call);
    }

private:
    std::mutex lock;
    std::vector<std::string> recorded;
};
