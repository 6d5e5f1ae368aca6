#include "gui/view/XGUIPicture.h"
#include "core/XJPEGImage.h"
#include "core/XLogger.h"
#include "core/XThreadName.h"
#include "core/XUtility.h"
#include "object/XObjectDefinitionLibrary.h"

#include <juce_cryptography/juce_cryptography.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

XGUIPicture::ResourceReader XGUIPicture::C_resourceReader = XObjectDefinitionLibrary::XgetEmbeddedResource;
const char* const XGUIPicture::C_blankPicture = "BlankImage_png";

namespace
{
/** The store's key for a data block: 64 bits of its SHA-256 digest, so that bytes of a design
    cannot be made to stand for another picture. */
juce::int64 xcontentKey(const void* data, size_t size)
{
    const juce::MemoryBlock digest = juce::SHA256(data, size).getRawData();
    juce::int64 key = 0;
    std::memcpy(&key, digest.getData(), sizeof(key));
    return key;
}

/** A decoded design picture and the shown size it was made for (a side of 0: its own). */
struct XStoredPicture
{
    juce::Image picture;
    int shownWidth = 0;
    int shownHeight = 0;
};

std::map<juce::int64, XStoredPicture>& xstore()
{
    static std::map<juce::int64, XStoredPicture> store;
    return store;
}

/** The pictures refused for the budget since the store was last empty: each is logged once. */
std::set<juce::int64>& xrefused()
{
    static std::set<juce::int64> refused;
    return refused;
}

juce::int64 xpixels(const juce::Image& picture)
{
    return (juce::int64) picture.getWidth() * picture.getHeight();
}

/** Whether a picture made for one shown side serves another (0: the picture's own side). */
bool xcovers(int madeFor, int wanted)
{
    return madeFor <= 0 || (wanted > 0 && wanted <= madeFor);
}

/** The size a PNG's header gives, when the bytes start as a PNG does; false otherwise. */
bool xpngHeaderSize(const void* data, size_t size, juce::int64& width, juce::int64& height)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size < 24 || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    const auto read = [bytes](int at) {
        return (juce::int64) (((juce::uint32) bytes[at] << 24) | ((juce::uint32) bytes[at + 1] << 16)
                              | ((juce::uint32) bytes[at + 2] << 8) | bytes[at + 3]);
    };
    width = read(16);
    height = read(20);
    return true;
}

/** The picture refused for the budget: one log line the first time. */
void xrefuse(juce::int64 key, juce::int64 width, juce::int64 height, juce::int64 held)
{
    if (xrefused().insert(key).second)
        XLogger::Xlog(XLOG_ERROR, "XGUIPicture::XdecodeData: Picture of " + juce::String(width) + " x "
                                      + juce::String(height) + " pixels refused: the design's pictures hold "
                                      + juce::String(held) + " of " + juce::String(XGUIPicture::C_pixelBudget)
                                      + " pixels");
}

/** The larger of two shown sides (0, the picture's own, being the largest). */
int xlarger(int a, int b)
{
    return a <= 0 || b <= 0 ? 0 : std::max(a, b);
}

/** The design's decode budget: whether one runs (XstartDesign was called), the pixels spent, and
    whether its refusal was logged. */
struct XDesignBudget
{
    bool running = false;
    bool logged = false;
    juce::int64 spent = 0;
};

XDesignBudget& xdesign()
{
    static XDesignBudget budget;
    return budget;
}

/** Charges a decode of that many pixels to the design's budget; false (one log line per design)
    when it does not fit any more. */
bool xcharge(juce::int64 pixels)
{
    auto& design = xdesign();
    if (!design.running)
        return true;
    if (design.spent + pixels <= XGUIPicture::C_designDecodeBudget)
    {
        design.spent += pixels;
        return true;
    }
    if (!design.logged)
    {
        design.logged = true;
        XLogger::Xlog(XLOG_ERROR, "XGUIPicture::XdecodeData: The design's pictures have decoded "
                                      + juce::String(design.spent) + " of "
                                      + juce::String(XGUIPicture::C_designDecodeBudget)
                                      + " pixels: a picture of " + juce::String(pixels)
                                      + " pixels is refused, and every picture past the budget is shown as missing");
    }
    return false;
}

/** The picture the bytes become for a shown size, on any thread: JPEG through its scaled decoder,
    then scaled down to the shown size; PNG scaled while its rows are decoded. */
juce::Image xdecode(const void* data, size_t size, int shownWidth, int shownHeight)
{
    juce::Image picture;
    const bool jpeg = XJPEGImage::XisJPEG(data, size);
    const int maxSide = jpeg ? XGUIPicture::C_maxSide : XGUIPicture::C_maxPNGSide;
    if (XJPEGImage::XdecodePicture(data, size, maxSide, maxSide, picture, shownWidth, shownHeight) != DORMEK_IMAGE_DECODED)
        return {};
    const int width = shownWidth > 0 ? std::min(shownWidth, picture.getWidth()) : picture.getWidth();
    const int height = shownHeight > 0 ? std::min(shownHeight, picture.getHeight()) : picture.getHeight();
    if (width != picture.getWidth() || height != picture.getHeight())
        picture = picture.rescaled(width, height, juce::Graphics::highResamplingQuality);
    return picture;
}

/** A view waiting for a picture the worker decodes. */
struct XWaiter
{
    /** The requester, and its address for forgetting its slots once it is gone. */
    const juce::Component* owner;
    juce::Component::SafePointer<juce::Component> requester;
    std::function<void(const juce::Image&)> deliver;
    int shownWidth;
    int shownHeight;
};

/** Per requester and picture slot: the number of its latest request. A picture is handed over
    only for the latest request of its slot. */
using XSlot = std::pair<const juce::Component*, int>;
std::map<XSlot, juce::uint32>& xlatest()
{
    static std::map<XSlot, juce::uint32> latest;
    return latest;
}

/** A new request of the slot: deliver, wrapped so that it runs only while this is the slot's
    latest request. */
std::function<void(const juce::Image&)> xlatestOnly(const juce::Component& requester, int slot,
                                                    std::function<void(const juce::Image&)> deliver)
{
    const XSlot key { &requester, slot };
    const juce::uint32 request = ++xlatest()[key];
    return [key, request, deliver](const juce::Image& made) {
        const auto found = xlatest().find(key);
        if (found != xlatest().end() && found->second == request && deliver)
            deliver(made);
    };
}

/** Shared by a decode handed to the worker and its entry among the pending decodes: dropped
    (message thread) once no view waits for it any more; the worker then does not decode it. */
struct XWorkerTicket
{
    std::atomic<bool> dropped { false };
};

/** A decode handed to the worker and not yet back: the views waiting for it, and its ticket. */
struct XPendingDecode
{
    std::vector<XWaiter> waiters;
    std::shared_ptr<XWorkerTicket> ticket;
};

/** The decodes handed to the worker and not yet back, by content key. */
std::map<juce::int64, XPendingDecode>& xpending()
{
    static std::map<juce::int64, XPendingDecode> pending;
    return pending;
}

/** Decodes the worker has begun (any thread). */
std::atomic<int> workerDecodesStarted { 0 };

/** The picture worker: decodes large pictures off the message thread. Made on first use and
    taken down by XstopWorker, while the toolkit its threads use is still there. Message thread. */
std::unique_ptr<juce::ThreadPool>& xworkerHolder()
{
    static std::unique_ptr<juce::ThreadPool> worker;
    return worker;
}

constexpr int C_workerThreads = 2;
/** How long a worker thread that has named itself waits for the others to take theirs. */
constexpr int C_namingWaitMilliseconds = 2000;

juce::ThreadPool& xworker()
{
    auto& worker = xworkerHolder();
    if (worker == nullptr)
    {
        worker = std::make_unique<juce::ThreadPool>(C_workerThreads);
        // Each thread takes one naming job and gives itself the worker's name in the system (the
        // toolkit names them all "Pool"): a job that has named its thread waits until every other
        // thread has taken one, so that no thread takes two.
        struct Naming
        {
            std::mutex lock;
            std::condition_variable allNamed;
            int named = 0;
        };
        auto naming = std::make_shared<Naming>();
        for (int i = 0; i < C_workerThreads; ++i)
            worker->addJob(std::function<void()>([naming] {
                XThreadName::XnameCurrentThread("Picture decode");
                std::unique_lock<std::mutex> guard(naming->lock);
                if (++naming->named == C_workerThreads)
                    naming->allNamed.notify_all();
                naming->allNamed.wait_for(guard, std::chrono::milliseconds(C_namingWaitMilliseconds),
                                          [&] { return naming->named >= C_workerThreads; });
            }));
    }
    return *worker;
}
} // namespace

namespace
{
/** One decode of design bytes for a shown size, in its three steps: admitted (a stored picture
    that serves, or the checks that can be made before decoding), decoded (on any thread), kept
    (the checks on the decoded picture, then stored). Message thread, but for the decode. */
struct XDecodeJob
{
    XDecodeJob(const void* bytes, size_t length, int width, int height)
        : data(bytes), size(length), key(xcontentKey(bytes, length)), shownWidth(width), shownHeight(height)
    {
    }

    /** True when the store holds a picture that serves (then in picture). */
    bool stored(juce::Image& picture)
    {
        auto& store = xstore();
        const auto found = store.find(key);
        if (found == store.end())
            return false;
        if (xcovers(found->second.shownWidth, shownWidth) && xcovers(found->second.shownHeight, shownHeight))
        {
            picture = found->second.picture;
            return true;
        }
        shownWidth = xlarger(shownWidth, found->second.shownWidth);
        shownHeight = xlarger(shownHeight, found->second.shownHeight);
        replaced = xpixels(found->second.picture);
        return false;
    }

    /** Whether a picture of that size fits beside the pictures held (less the one it replaces). */
    bool fits(juce::int64 width, juce::int64 height) const
    {
        XGUIPicture::XreleaseUnused();
        const juce::int64 held = XGUIPicture::XgetHeldPixels() - (xstore().count(key) != 0 ? replaced : 0);
        if (held + width * height <= XGUIPicture::C_pixelBudget)
            return true;
        xrefuse(key, width, height, held);
        return false;
    }

    /** Reads the picture's header, after stored() (which may widen the shown size): its own size
        and the pixels its decode makes (a PNG's own, a JPEG's at the decoder's scale for the shown
        size). Nothing is known of bytes that are neither, or whose header does not read. */
    void readHeader()
    {
        png = xpngHeaderSize(data, size, ownWidth, ownHeight);
        sized = png || (XJPEGImage::XreadDecodedSize(data, size, 0, 0, ownWidth, ownHeight)
                        && XJPEGImage::XreadDecodedSize(data, size, shownWidth, shownHeight, decodedWidth, decodedHeight));
        if (png)
            decodedWidth = ownWidth, decodedHeight = ownHeight;
    }

    /** Whether the header gives a size the decoders take (larger ones they refuse by the header
        alone, before any pixel, and nothing is charged for them). */
    bool decodable() const
    {
        const juce::int64 maxSide = png ? XGUIPicture::C_maxPNGSide : XGUIPicture::C_maxSide;
        return sized && ownWidth <= maxSide && ownHeight <= maxSide && ownWidth * ownHeight <= XUtility::C_maxImagePixels;
    }

    /** Whether the decode is for the picture worker: a picture of more than C_inlinePixels (a
        JPEG's coded data is read whole at every scale), or a JPEG of more than C_inlineJPEGBytes. */
    bool large() const
    {
        return decodable() && (ownWidth * ownHeight > XGUIPicture::C_inlinePixels
                               || (!png && size > XGUIPicture::C_inlineJPEGBytes));
    }

    /** The checks before decoding, by the header alone: a picture that cannot fit is refused, and
        the pixels its decode makes are charged to the design's decode budget. */
    bool admit()
    {
        readHeader();
        if (!decodable())
            return true; // the decoder refuses it at once (keep() charges what decodes after all)
        if (!fits(shownWidth > 0 ? std::min<juce::int64>(shownWidth, decodedWidth) : decodedWidth,
                  shownHeight > 0 ? std::min<juce::int64>(shownHeight, decodedHeight) : decodedHeight))
            return false;
        return xcharge(decodedWidth * decodedHeight);
    }

    /** The checks on the decoded picture, then the store keeps it; empty when refused. A picture
        whose header did not read is charged now (the decoders take none such). */
    juce::Image keep(const juce::Image& picture)
    {
        if (!picture.isValid() || (!sized && !xcharge(xpixels(picture)))
            || !fits(picture.getWidth(), picture.getHeight()))
            return {};
        xstore()[key] = { picture, shownWidth, shownHeight };
        return picture;
    }

    const void* data;
    size_t size;
    juce::int64 key;
    int shownWidth, shownHeight;
    juce::int64 replaced = 0;
    bool png = false, sized = false;
    juce::int64 ownWidth = 0, ownHeight = 0, decodedWidth = 0, decodedHeight = 0;
};

/** The worker's decode of one picture for a shown size. It decodes nothing once its ticket is
    dropped; what it made goes back to the message thread. */
class XWorkerDecode : public juce::ThreadPoolJob
{
public:
    XWorkerDecode(std::shared_ptr<juce::MemoryBlock> bytes, const XDecodeJob& decode, std::shared_ptr<XWorkerTicket> owner)
        : juce::ThreadPoolJob("picture"), copy(std::move(bytes)), job(decode), ticket(std::move(owner))
    {
    }

    JobStatus runJob() override;

    bool dropped() const { return ticket->dropped.load(); }

private:
    std::shared_ptr<juce::MemoryBlock> copy;
    XDecodeJob job;
    std::shared_ptr<XWorkerTicket> ticket;
};

/** Selects the worker's decodes whose tickets are dropped. */
struct XDroppedDecodes : juce::ThreadPool::JobSelector
{
    bool isJobSuitable(juce::ThreadPoolJob* job) override
    {
        const auto* decode = dynamic_cast<XWorkerDecode*>(job);
        return decode != nullptr && decode->dropped();
    }
};

/** Forgets the waiters whose views are gone, and drops the decodes nobody waits for any more:
    out of the pending decodes, and out of the worker's queue (one it has begun ends on its own,
    and what it made is not handed over). Message thread. */
void xdropUnwanted()
{
    auto& pending = xpending();
    std::set<const juce::Component*> gone, waiting;
    bool dropped = false;
    for (auto entry = pending.begin(); entry != pending.end();)
    {
        auto& waiters = entry->second.waiters;
        for (auto waiter = waiters.begin(); waiter != waiters.end();)
        {
            if (waiter->requester != nullptr)
                waiting.insert((waiter++)->owner);
            else
            {
                gone.insert(waiter->owner);
                waiter = waiters.erase(waiter);
            }
        }
        if (!waiters.empty())
        {
            ++entry;
            continue;
        }
        entry->second.ticket->dropped = true;
        entry = pending.erase(entry);
        dropped = true;
    }
    // The slots of a view that is gone, unless a view made since at its address waits.
    for (const auto* owner : gone)
        if (waiting.count(owner) == 0)
            for (int slot : { 0, 1 })
                xlatest().erase({ owner, slot });
    if (dropped && xworkerHolder() != nullptr)
    {
        XDroppedDecodes selector;
        xworkerHolder()->removeAllJobs(false, 0, &selector);
    }
}

/** Hands the worker's picture to the views waiting for it, if its decode is still wanted.
    Message thread. */
void xdeliver(const juce::Image& picture, XDecodeJob job, const std::shared_ptr<XWorkerTicket>& ticket)
{
    xdropUnwanted();
    auto& pending = xpending();
    const auto found = pending.find(job.key);
    if (found == pending.end() || found->second.ticket != ticket)
        return;
    const std::vector<XWaiter> waiters = std::move(found->second.waiters);
    pending.erase(found);
    const juce::Image kept = job.keep(picture);
    for (const auto& waiter : waiters)
        if (waiter.requester != nullptr)
            waiter.deliver(kept);
}

XWorkerDecode::JobStatus XWorkerDecode::runJob()
{
    if (dropped() || shouldExit())
        return jobHasFinished;
    ++workerDecodesStarted;
    const juce::Image made = xdecode(copy->getData(), copy->getSize(), job.shownWidth, job.shownHeight);
    juce::MessageManager::callAsync([made, decode = job, owner = ticket] { xdeliver(made, decode, owner); });
    return jobHasFinished;
}
} // namespace

juce::Image XGUIPicture::XdecodeData(const void* data, size_t size, int shownWidth, int shownHeight)
{
    if (data == nullptr || size == 0)
        return {};
    XDecodeJob job(data, size, shownWidth, shownHeight);
    juce::Image picture;
    if (job.stored(picture))
        return picture;
    if (!job.admit())
        return {};
    return job.keep(xdecode(data, size, job.shownWidth, job.shownHeight));
}

XGUIPicture::XRequest XGUIPicture::XrequestData(const juce::MemoryBlock& bytes, int shownWidth, int shownHeight,
                                                juce::Component& requester, int slot,
                                                std::function<void(const juce::Image&)> deliver, juce::Image& picture)
{
    xdropUnwanted();
    const auto latest = xlatestOnly(requester, slot, deliver);
    picture = {};
    if (bytes.isEmpty())
        return XRequest::ready;
    XDecodeJob job(bytes.getData(), bytes.getSize(), shownWidth, shownHeight);
    if (job.stored(picture))
        return XRequest::ready;
    auto& pending = xpending();
    const auto waiting = pending.find(job.key);
    if (waiting != pending.end())
    {
        // Served by the decode under way (made for the size of the first request: the views draw
        // their pictures stretched).
        waiting->second.waiters.push_back({ &requester, &requester, latest, shownWidth, shownHeight });
        return XRequest::pending;
    }
    job.readHeader();
    if (!job.large())
    {
        picture = XdecodeData(bytes.getData(), bytes.getSize(), shownWidth, shownHeight);
        return XRequest::ready;
    }
    if (!job.admit())
        return XRequest::ready;
    auto& entry = pending[job.key];
    entry.waiters.push_back({ &requester, &requester, latest, shownWidth, shownHeight });
    entry.ticket = std::make_shared<XWorkerTicket>();
    // The worker decodes its own copy of the bytes; the job's checks go on when it comes back.
    auto copy = std::make_shared<juce::MemoryBlock>(bytes);
    job.data = nullptr;
    job.size = 0;
    xworker().addJob(new XWorkerDecode(std::move(copy), job, entry.ticket), true);
    return XRequest::pending;
}

int XGUIPicture::XgetPendingDecodes()
{
    int count = 0;
    for (const auto& entry : xpending())
        count += entry.second.waiters.empty() ? 0 : 1;
    return count;
}

int XGUIPicture::XgetWorkerDecodesStarted()
{
    return workerDecodesStarted.load();
}

void XGUIPicture::XstopWorker()
{
    auto& worker = xworkerHolder();
    if (worker == nullptr)
        return;
    worker->removeAllJobs(true, 30000);
    worker.reset();
    // What the worker had not decoded is handed to nobody: a later request decodes afresh.
    for (auto& entry : xpending())
        entry.second.ticket->dropped = true;
    xpending().clear();
}

void XGUIPicture::XforgetRequest(juce::Component& requester, int slot)
{
    xlatestOnly(requester, slot, {});
}

void XGUIPicture::XstartDesign()
{
    xdesign() = { true, false, 0 };
    // The views of the design before are gone: the worker leaves their pictures undecoded.
    xdropUnwanted();
}

juce::int64 XGUIPicture::XgetDesignDecodedPixels()
{
    return xdesign().spent;
}

juce::int64 XGUIPicture::XgetHeldPixels()
{
    juce::int64 held = 0;
    for (const auto& entry : xstore())
        held += xpixels(entry.second.picture);
    return held;
}

juce::Image XGUIPicture::XdecodeResource(const juce::String& resourceName)
{
    int size = 0;
    const char* data = resourceName.isEmpty() ? nullptr : C_resourceReader(resourceName.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    const juce::int64 key = xcontentKey(data, (size_t) size);
    juce::Image picture = juce::ImageCache::getFromHashCode(key);
    if (picture.isValid())
        return picture;
    if (XJPEGImage::XdecodePicture(data, (size_t) size, C_maxSide, C_maxSide, picture) != DORMEK_IMAGE_DECODED)
        return {};
    juce::ImageCache::addImageToCache(picture, key);
    return picture;
}

void XGUIPicture::XreleaseUnused()
{
    // The store's own reference is the only one of a picture nobody holds.
    auto& store = xstore();
    for (auto entry = store.begin(); entry != store.end();)
        entry = entry->second.picture.getReferenceCount() <= 1 ? store.erase(entry) : std::next(entry);
    if (store.empty())
        xrefused().clear();
    juce::ImageCache::releaseUnusedImages();
}

bool XGUIPicture::XshowBlank(juce::Image& picture)
{
    int size = 0;
    if (C_resourceReader(C_blankPicture, size) == nullptr)
        return false;
    picture = {};
    XreleaseUnused();
    picture = XdecodeResource(C_blankPicture);
    return true;
}

bool XGUIPicture::XpreparePicture(juce::MemoryBlock& bytes, bool& changed, const juce::String& name,
                                  const std::function<bool(const juce::String&)>& loadFile, int shownWidth,
                                  int shownHeight, juce::Image& picture, juce::Component* requester, int slot,
                                  std::function<void(const juce::Image&)> deliver)
{
    if (requester != nullptr)
        XforgetRequest(*requester, slot);
    if (bytes.isEmpty() || changed)
    {
        if (name.isEmpty())
            return XshowBlank(picture);
        if (!loadFile(name))
        {
            int size = 0;
            const char* resource = C_resourceReader(XUtility::XconvertFileNameToResourceName(name).toRawUTF8(), size);
            if (resource == nullptr || size <= 0)
                return XshowBlank(picture);
            bytes.replaceAll(resource, (size_t) size);
        }
        changed = false;
    }
    picture = {};
    XreleaseUnused();
    if (requester != nullptr)
    {
        const auto shown = [deliver](const juce::Image& made) {
            juce::Image shownPicture = made;
            if (shownPicture.isValid() || XshowBlank(shownPicture))
                deliver(shownPicture);
        };
        if (XrequestData(bytes, shownWidth, shownHeight, *requester, slot, shown, picture) == XRequest::pending)
            return true;
    }
    else
        picture = XdecodeData(bytes.getData(), bytes.getSize(), shownWidth, shownHeight);
    return picture.isValid() || XshowBlank(picture);
}
