// Remote commands aimed at the panel: identify, model and name, IP settings, clearing and running
// the design. Connection threads of the Kaltor control server.
#include "app/XPokana.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "ids/XDeviceID.h"
#include "net/XKaltorService.h"

namespace
{
constexpr int C_codeDone = 0;
constexpr int C_codeSetRefused = 4;
constexpr int C_codeGetRefused = 5;
constexpr unsigned int C_longestTarget = 200;
/** Longest device name taken from the network, in UTF-8 bytes: the name is saved with the
    identity and served in every device-information reply. */
constexpr int C_longestDeviceName = 64;

/** The segment data as text: up to the length or the first zero byte; empty without data. */
juce::String dataText(const unsigned char* data, unsigned int length)
{
    if (data == nullptr)
        return {};
    unsigned int end = 0;
    while (end < length && data[end] != 0)
        ++end;
    return juce::String::fromUTF8(reinterpret_cast<const char*>(data), (int) end);
}

void addTextSegment(XKaltorMessage& reply, DormekKaltorCommandID command, DormekSystemTargetID target,
                    const juce::String& text)
{
    const char* targetText = XKaltorMessage::C_systemTarget[target];
    reply.XaddSegment(command, reinterpret_cast<const unsigned char*>(targetText), (unsigned int) std::strlen(targetText),
                      reinterpret_cast<const unsigned char*>(text.toRawUTF8()), (unsigned int) text.getNumBytesAsUTF8());
}

bool isNumeric(XKaltorMessage* reply) { return dynamic_cast<XKaltorNumericMessage*>(reply) != nullptr; }
bool isText(XKaltorMessage* reply) { return dynamic_cast<XKaltorStringMessage*>(reply) != nullptr; }
} // namespace

bool XPokana::xchangeStatusFlags(juce::uint32 set, juce::uint32 clear)
{
    auto& s = XSystemSetting::C_Singleton;
    const juce::ScopedLock sl(s.systemDeviceLock);
    XDeviceID* own = s.systemDevice.get();
    if (own == nullptr)
        return false;
    const juce::uint32 flags = (own->statusFlags & ~clear) | set;
    __atomic_store_n(&own->statusFlags, flags, __ATOMIC_RELAXED);
    return true;
}

juce::uint32 XPokana::xstatusFlags()
{
    auto& s = XSystemSetting::C_Singleton;
    const juce::ScopedLock sl(s.systemDeviceLock);
    const XDeviceID* own = s.systemDevice.get();
    return own != nullptr ? own->statusFlags : 0;
}

bool XPokana::XclaimMainLoop(std::initializer_list<int> allowed, int newState, int delayMilliseconds,
                             const std::function<void()>& claimed)
{
    int current = nextTimerState.load();
    do
    {
        if (allowed.size() > 0 && std::find(allowed.begin(), allowed.end(), current) == allowed.end())
            return false;
    } while (!nextTimerState.compare_exchange_weak(current, newState));
    if (claimed)
        claimed(); // before the step can run: it is scheduled below

    // The timer belongs to the message thread: the claimed state is acted on by the step this
    // start schedules (or by one already queued, which reads the same state).
    juce::Component::SafePointer<XPokana> self(this);
    juce::MessageManager::callAsync([self, delayMilliseconds] {
        if (self != nullptr)
        {
            self->stopTimer();
            self->startTimer(delayMilliseconds);
        }
    });
    return true;
}

bool XPokana::XchangeDeviceName(const juce::String& name)
{
    auto& kaltor = XKaltorService::C_Singleton;
    xchangeStatusFlags(C_statusNameChange, 0);
    kaltor.XforceBraodcastDeviceHeartbeatAndStatusFlag();
    XDeviceID* identity = nullptr;
    {
        auto& s = XSystemSetting::C_Singleton;
        const juce::ScopedLock sl(s.systemDeviceLock);
        identity = s.systemDevice.get();
    }
    // A name that cannot be saved is not taken: the announcement below tells the name in effect.
    const bool saved = XSystemSetting::XrenameSystemDevice(identity, name);
    kaltor.XupdateSystemDeviceInfoMessage();
    xchangeStatusFlags(0, C_statusNameChange);
    kaltor.XforceBraodcastDeviceHeartbeatAndStatusFlag();
    return saved;
}

void XPokana::XanswerCommand(XPokanaCommandHost& host, DormekKaltorCommandID command, unsigned char* target,
                             unsigned int targetLength, unsigned char* data, unsigned int dataLength,
                             XKaltorMessage* reply)
{
    const DormekSystemTargetID id = target != nullptr && targetLength > 0 && targetLength <= C_longestTarget
                                        ? XKaltorMessage::XdetermineTargetID(target, targetLength)
                                        : DORMEK_TARGET_NONE;
    if (reply == nullptr)
        return;
    auto& s = XSystemSetting::C_Singleton;

    switch (command)
    {
        case DORMEK_KALTOR_CMD_GET:
            if (!isNumeric(reply))
                return;
            if (id != DORMEK_TARGET_DEV_FLASH)
            {
                reply->replyErrorCode = C_codeGetRefused;
                return;
            }
            reply->replyErrorCode = C_codeDone;
            static_cast<XKaltorNumericMessage*>(reply)->XaddNumericSystemSegment(
                DORMEK_KALTOR_CMD_OK, DORMEK_TARGET_DEV_FLASH, (xstatusFlags() & C_statusIdentify) != 0 ? 1 : 0);
            return;

        case DORMEK_KALTOR_CMD_GET_STR:
        {
            if (!isText(reply))
                return;
            if (id != DORMEK_TARGET_DEV_MODEL && id != DORMEK_TARGET_DEV_NAME)
            {
                reply->replyErrorCode = C_codeGetRefused;
                return;
            }
            juce::String text;
            {
                const juce::ScopedLock sl(s.systemDeviceLock);
                if (s.systemDevice != nullptr)
                    text = id == DORMEK_TARGET_DEV_MODEL ? s.systemDevice->modelName : s.systemDevice->name;
            }
            reply->replyErrorCode = C_codeDone;
            addTextSegment(*reply, DORMEK_KALTOR_CMD_OK, id, text);
            return;
        }

        case DORMEK_KALTOR_CMD_SET:
        {
            if (!isNumeric(reply))
                return;
            if (id != DORMEK_TARGET_DEV_FLASH)
            {
                reply->replyErrorCode = C_codeSetRefused;
                return;
            }
            reply->replyErrorCode = C_codeDone;
            const bool on = dataText(data, dataLength) == "1";
            host.XclaimMainLoop({ C_stateNone, C_stateIdentifyBlink, C_statePeriodic },
                           on ? C_stateIdentifyOn : C_stateIdentifyOff, 10,
                           [on] { xchangeStatusFlags(on ? C_statusIdentify : 0, on ? 0 : C_statusIdentify); });
            return;
        }

        case DORMEK_KALTOR_CMD_SET_STR:
        {
            if (!isText(reply))
                return;
            const juce::String text = dataText(data, dataLength);
            if (id == DORMEK_TARGET_SYS_IP || id == DORMEK_TARGET_SYS_GATEWAY || id == DORMEK_TARGET_SYS_SUBNET)
            {
                // Text that is no address is refused and the address kept: storing whatever the
                // conversion leaves would take the panel off the network.
                unsigned char address[4] = {};
                if (!XUtility::XconvertStringToIPAddress(text, address))
                {
                    reply->replyErrorCode = C_codeSetRefused;
                    return;
                }
                const juce::ScopedLock sl(s.systemDeviceLock);
                if (auto* own = s.systemDevice.get())
                {
                    if (id == DORMEK_TARGET_SYS_IP)
                        own->XsetDeviceIP(address);
                    else if (id == DORMEK_TARGET_SYS_SUBNET)
                        own->XsetDeviceSubnetMask(address);
                    else
                        std::memcpy(own->gateway, address, 4);
                }
                reply->replyErrorCode = C_codeDone;
                return;
            }
            if (id == DORMEK_TARGET_SYS_DHCP)
            {
                const juce::ScopedLock sl(s.systemDeviceLock);
                if (auto* own = s.systemDevice.get())
                    own->dhcp = text == "1" ? 1 : 0;
                reply->replyErrorCode = C_codeDone;
                return;
            }
            if (id == DORMEK_TARGET_DEV_NAME)
            {
                if ((int) text.getNumBytesAsUTF8() > C_longestDeviceName)
                {
                    reply->replyErrorCode = C_codeSetRefused;
                    return;
                }
                // A name that could not be saved is told to the sender as a refused set.
                reply->replyErrorCode = host.XchangeDeviceName(text) ? C_codeDone : C_codeSetRefused;
                return;
            }
            reply->replyErrorCode = C_codeSetRefused;
            return;
        }

        case DORMEK_KALTOR_CMD_RUN:
            if (!isText(reply))
                return;
            if (id == DORMEK_TARGET_DEV_CLEAR_DATA)
            {
                const juce::File panel(s.applicationFolder + "/" + C_panelFileName);
                if (panel.existsAsFile())
                    panel.deleteFile();
                // Whatever the loop does, but a quit already scheduled from the exit dialog
                // stays: the application is going away.
                host.XclaimMainLoop({ C_stateNone, C_stateStartUp, C_stateNetworkStart, C_stateReload, C_stateIdentifyOn,
                                 C_stateIdentifyOff, C_stateIdentifyBlink, C_statePeriodic },
                               C_stateReload, 50, {});
                reply->replyErrorCode = C_codeDone;
            }
            else if (id == DORMEK_TARGET_DEV_NETLIST_RUN)
            {
                // Also while identifying (state 7): the uploaded design is run and identify ends
                // with the reload.
                host.XclaimMainLoop({ C_stateNone, C_stateIdentifyBlink, C_statePeriodic }, C_stateReload, 10, [] {
                    xchangeStatusFlags(C_statusReloadPending, 0);
                    XKaltorService::C_Singleton.XforceBraodcastDeviceHeartbeatAndStatusFlag();
                });
                reply->replyErrorCode = C_codeDone;
            }
            return;

        default:
            return;
    }
}
