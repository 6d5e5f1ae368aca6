#pragma once
// A simulated Kaltor DSP processor or QVL unit for the proxy tests: the design store a device keeps
// (configuration info, netlist, schematic, presets, 3rd-party table, current values, files, option
// flags and feature keys) answering the Kaltor requests of the wire format through the simulated
// device's responder (XKaltorDevicePeer, on loopback). Frames are read with the test's own wire
// reader (XKaltorWireFrames.h); only the binary stuffing is the system's codec.

#include <juce_cryptography/juce_cryptography.h>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "net/XKaltorMessage.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XKaltorWireFrames.h"

class XKaltorDSPDeviceModel
{
public:
    XKaltorDSPDeviceModel()
    {
        update.setResponder([](const std::string&) { return std::string(); });
        device.setResponder([this](const std::string& frame) {
            std::function<void(const std::string&)> hook;
            {
                std::lock_guard<std::mutex> guard(lock);
                hook = beforeAnswer;
            }
            if (hook)
                hook(frame);
            return answer(frame);
        });
    }

    /** MD5 as 32 lower-case hex digits. */
    static std::string md5(const std::string& bytes)
    {
        return juce::MD5(bytes.data(), bytes.size()).toHexString().toStdString();
    }

    // ------------------------------------------------------------ the device's state (under lock)
    std::mutex lock;
    std::string projectID = "P1";
    std::string netlist, netlistHash;
    std::string netlistSizeText; ///< reported instead of the netlist's size when not empty
    std::string schematic, schematicHash;
    std::string schematicSizeText;
    std::map<int, std::string> presets; ///< slot -> record (80-byte header, data)
    std::string thirdParty { std::string(2, '\0') };
    std::string currentValues;
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> numeric; ///< answers of "Get"
    std::map<std::string, std::string> strings; ///< answers of "GetStr"
    std::string clock = juce::Time::getCurrentTime().formatted("%Y-%m-%d %H:%M:%S").toStdString();
    std::string groupIDs;
    std::string name;
    int flipDownloadAt = -1; ///< a byte of every downloaded file chunk at this offset is changed
    int clockLatencyMilliseconds = 0; ///< how long the device takes to answer a clock read
    std::string errorOn;     ///< a request whose frame holds this text is answered "Error"
    /** How the device takes a sampling-rate change: empty, it answers nothing and restarts into
        the new rate; "Ok", it answers Ok (and holds the rate); "Error", it refuses the rate. */
    std::string samplingRateAnswer;
    int samplingRateAnswerMilliseconds = 0; ///< how long the device takes to answer it
    /** Called with every request before it is answered, outside the lock: a test holds an
        answer back here. */
    std::function<void(const std::string& frame)> beforeAnswer;

    /** A netlist and schematic the device runs, with the hashes it reports. */
    void setDesign(const std::string& netlistBytes, const std::string& hashOfNetlist, const std::string& schematicBytes)
    {
        std::lock_guard<std::mutex> guard(lock);
        netlist = netlistBytes;
        netlistHash = hashOfNetlist;
        schematic = schematicBytes;
        schematicHash = schematicBytes.empty() ? std::string() : md5(schematicBytes);
    }

    /** A preset record as the device stores it: slot, size, name and hash fields, data. */
    static std::string presetRecord(int slot, const std::string& data, const std::string& hash)
    {
        std::string record(80, '\xff');
        record[0] = (char) (slot >> 8), record[1] = (char) slot;
        const auto size = (uint32_t) data.size();
        for (int b = 0; b < 4; ++b)
            record[2 + b] = (char) (size >> (24 - 8 * b));
        record.replace(39, 32, hash.substr(0, 32));
        return record + data;
    }

    // ------------------------------------------------------------ reading what was sent
    std::vector<std::string> frames() { return device.frames(); }
    /** Frames of the word, keep-alives left out. */
    std::vector<std::string> framesOf(const std::string& word) { return device.framesOf(word); }
    /** Frames whose text holds the piece. */
    int count(const std::string& piece)
    {
        int n = 0;
        for (auto& frame : device.frames())
            if (frame.find(piece) != std::string::npos)
                ++n;
        return n;
    }
    /** The command word and first target of every frame but keep-alives, in order. */
    std::vector<std::string> steps()
    {
        std::vector<std::string> result;
        for (auto& frame : device.frames())
        {
            if (kaltor_wire::isKeepAlive(frame))
                continue;
            const auto blank = frame.find(' ');
            auto end = frame.find_first_of(":[;\r", blank + 1);
            result.push_back(frame.substr(1, blank - 1) + " " + frame.substr(blank + 1, end - blank - 1));
        }
        return result;
    }

    XKaltorDevicePeer device;
    XKaltorDevicePeer update;

private:
    static bool starts(const std::string& frame, const std::string& word)
    {
        return frame.compare(0, word.size() + 2, kaltor_wire::kEsc + word + " ") == 0;
    }
    static std::string body(const std::string& frame)
    {
        const auto blank = frame.find(' ');
        return frame.substr(blank + 1, frame.size() - blank - 2);
    }
    static std::string ok() { return kaltor_wire::numericFrame("Ok"); }

    std::string answer(const std::string& frame)
    {
        using namespace kaltor_wire;
        std::lock_guard<std::mutex> guard(lock);
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/UpdatePort", std::to_string(update.port) }, { "/Sys/Status", "0" } });
        if (clockLatencyMilliseconds > 0 && frame.find("/Sys/Clock") != std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(clockLatencyMilliseconds)); // the device's own latency
        if (!errorOn.empty() && frame.find(errorOn) != std::string::npos)
            return numericFrame("Error");
        // Requests a device does not answer: it restarts into the upgrade, or into the new rate
        // unless it is told to answer that.
        if (frame.find("/Dev/FirmwareRun") != std::string::npos)
            return std::string();
        if (frame.find("Set /Dev/SamplingRate:") != std::string::npos)
        {
            if (samplingRateBusyAnswers > 0)
            {
                --samplingRateBusyAnswers;
                return numericFrame("Error", { { "/Int/Error", "10" } });
            }
            if (samplingRateAnswer.empty() && restartMilliseconds >= 0)
            {
                // It restarts into the rate: away now, as its ports close, and back in that rate.
                numeric["/Dev/SamplingRate"] = frame.substr(frame.find(':') + 1, frame.find('\r') - frame.find(':') - 1);
                ++restarts;
                device.goAway(restartMilliseconds);
                update.goAway(restartMilliseconds);
                return std::string();
            }
            if (!samplingRateAnswer.empty() && samplingRateAnswerMilliseconds > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(samplingRateAnswerMilliseconds)); // its latency
            if (samplingRateAnswer == "Ok")
                numeric["/Dev/SamplingRate"] = frame.substr(frame.find(':') + 1, frame.find('\r') - frame.find(':') - 1);
            return samplingRateAnswer.empty() ? std::string() : numericFrame(samplingRateAnswer);
        }
        if (starts(frame, "GetStr") || starts(frame, "Get"))
        {
            const bool text = starts(frame, "GetStr");
            XKaltorWireSegments asked, answered;
            XsplitKaltorSegments(body(frame), asked);
            for (auto& segment : asked)
            {
                const auto& key = segment.first;
                std::string value;
                if (key == "/Sys/Clock") value = clock;
                else if (key == "/Dev/ProjectID") value = projectID;
                else if (key == "/Dev/Netlist/Hash") value = netlistHash;
                else if (key == "/Dev/Netlist/Size") value = netlistSizeText.empty() ? std::to_string(netlist.size()) : netlistSizeText;
                else if (key == "/Dev/Schematic/Hash") value = schematicHash;
                else if (key == "/Dev/Schematic/Size") value = schematicSizeText.empty() ? std::to_string(schematic.size()) : schematicSizeText;
                else
                {
                    auto& table = text ? strings : numeric;
                    auto found = table.find(key);
                    if (found == table.end())
                        continue;
                    value = found->second;
                }
                answered.emplace_back(key, value);
            }
            return text ? stringFrame("Ok", answered) : numericFrame("Ok", answered);
        }
        if (starts(frame, "SetStr") || starts(frame, "Set"))
        {
            XKaltorWireSegments segments;
            XsplitKaltorSegments(body(frame), segments);
            for (auto& segment : segments)
            {
                const auto& key = segment.first;
                if (key == "/Dev/ProjectID") projectID = segment.second;
                else if (key == "/Dev/Netlist/Hash") netlistHash = segment.second;
                else if (key == "/Dev/Schematic/Hash") schematicHash = segment.second;
                else if (key == "/Dev/Name") name = segment.second;
                else if (key == "/Dev/PresetDelete") presets.erase(std::stoi(segment.second));
                else if (key == "/Dev/Netlist/Size" || key == "/Dev/Schematic/Size") {}
                else numeric[key] = segment.second;
            }
            return ok();
        }
        if (starts(frame, "Run"))
        {
            if (frame.find("/Dev/ClearData") != std::string::npos)
                presets.clear(), netlist.clear(), netlistHash.clear(), schematic.clear(), schematicHash.clear();
            return ok();
        }
        if (starts(frame, "GetFileInfo"))
        {
            XKaltorWireSegments segments;
            XsplitKaltorSegments(body(frame), segments);
            auto found = segments.empty() ? files.end() : files.find(segments[0].first);
            if (found == files.end())
                return numericFrame("Error");
            return stringFrame("Ok", { { "/CPU/File/Info/size", std::to_string(found->second.size()) },
                                       { "/CPU/File/Info/hash", md5(found->second) } });
        }
        if (starts(frame, "DeleteFile"))
        {
            XKaltorWireSegments segments;
            XsplitKaltorSegments(body(frame), segments);
            if (!segments.empty())
                files.erase(segments[0].first);
            return ok();
        }
        if (starts(frame, "UploadFile") || starts(frame, "DownloadFile"))
        {
            const auto content = binaryOf(frame);
            juce::Array<unsigned int> range;
            unsigned int nameLength = 0;
            XKaltorMessage::XinterpretFileTargetInfo(reinterpret_cast<const unsigned char*>(content.first.data()),
                                                     (unsigned int) content.first.size(), nameLength, range);
            if (range.size() < 3)
                return numericFrame("Error");
            auto& file = files[content.first.substr(0, nameLength)];
            if (starts(frame, "UploadFile"))
            {
                file.resize(range[2]);
                file.replace(range[0], content.second.size(), content.second);
                return ok();
            }
            std::string chunk = file.substr(range[0], range[1] - range[0]);
            if (flipDownloadAt >= (int) range[0] && flipDownloadAt < (int) range[1])
                chunk[(size_t) flipDownloadAt - range[0]] ^= 0x5A;
            return binaryFrame("Ok", content.first, chunk);
        }
        if (starts(frame, "Upload") || starts(frame, "ProjectGroup"))
        {
            const auto content = binaryOf(frame);
            const auto& target = content.first;
            if (target == "/Dev/Netlist") netlist = content.second;
            else if (target == "/Dev/Schematic") schematic = content.second;
            else if (target == "/Dev/3rdPartyConfig") thirdParty = content.second;
            else if (target == "/Dev/GroupID") groupIDs = content.second;
            else if (target.rfind("/Dev/Preset/", 0) == 0) presets[std::stoi(target.substr(12)) - 1] = content.second;
            return ok();
        }
        if (starts(frame, "Download"))
        {
            const auto target = binaryOf(frame).first;
            std::string data;
            if (target == "/Dev/Netlist") data = netlist;
            else if (target == "/Dev/Schematic") data = schematic;
            else if (target == "/Dev/3rdPartyConfig") data = thirdParty;
            else if (target == "/Dev/CurrentValue") data = currentValues;
            else if (target == "/Dev/PresetInfo")
            {
                // The device's own record of each preset: its slot, data size, name and hash.
                for (auto& preset : presets)
                {
                    std::string info = preset.second.substr(0, 80);
                    info.resize(80, '\xff');
                    info[0] = (char) (preset.first >> 8), info[1] = (char) preset.first;
                    const auto size = (uint32_t) (preset.second.size() > 80 ? preset.second.size() - 80 : 0);
                    for (int b = 0; b < 4; ++b)
                        info[2 + b] = (char) (size >> (24 - 8 * b));
                    data += info;
                }
                if (data.empty())
                    data = std::string(80, '\xff');
            }
            else if (target.rfind("/Dev/Preset/", 0) == 0)
            {
                auto found = presets.find(std::stoi(target.substr(12)) - 1);
                if (found == presets.end())
                    return numericFrame("Error");
                data = found->second;
            }
            if (data.empty())
                return numericFrame("Error");
            return binaryFrame("Ok", target, data);
        }
        return ok();
    }

    // ------------------------------------------------------------ restarting (under lock)
public:
    /** At or above 0, with samplingRateAnswer empty: the device restarts on a sampling-rate Set,
        answering nothing; its control and update ports close at once (open connections end, a
        connect is refused) and listen again after this many milliseconds, the rate taken. */
    int restartMilliseconds = -1;
    /** Rate Sets still to be answered busy ("Error" with "/Int/Error" 10) before one is taken. */
    int samplingRateBusyAnswers = 0;
    /** Restarts begun. */
    int restarts = 0;
};
