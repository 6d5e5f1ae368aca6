#include "gui/view/XGUIPicture.h"
#include "core/XJPEGImage.h"
#include "core/XUtility.h"
#include "object/XObjectDefinitionLibrary.h"

#include <juce_cryptography/juce_cryptography.h>

XGUIPicture::ResourceReader XGUIPicture::C_resourceReader = XObjectDefinitionLibrary::XgetEmbeddedResource;
const char* const XGUIPicture::C_blankPicture = "BlankImage_png";

namespace
{
/** The image cache's key for a data block: 64 bits of its SHA-256 digest, so that bytes of a
    design cannot be made to stand for another picture. */
juce::int64 xcontentKey(const void* data, size_t size)
{
    const juce::MemoryBlock digest = juce::SHA256(data, size).getRawData();
    juce::int64 key = 0;
    std::memcpy(&key, digest.getData(), sizeof(key));
    return key;
}
} // namespace

juce::Image XGUIPicture::XdecodeData(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    const juce::int64 key = xcontentKey(data, size);
    juce::Image picture = juce::ImageCache::getFromHashCode(key);
    if (picture.isValid())
        return picture;
    if (XJPEGImage::XdecodePicture(data, size, C_maxSide, C_maxSide, picture) != DORMEK_IMAGE_DECODED)
        return {};
    juce::ImageCache::addImageToCache(picture, key);
    return picture;
}

juce::Image XGUIPicture::XdecodeResource(const juce::String& resourceName)
{
    int size = 0;
    const char* data = resourceName.isEmpty() ? nullptr : C_resourceReader(resourceName.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    return XdecodeData(data, (size_t) size);
}

void XGUIPicture::XreleaseUnused()
{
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
                                  const std::function<bool(const juce::String&)>& loadFile, juce::Image& picture)
{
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
    picture = XdecodeData(bytes.getData(), bytes.getSize());
    return picture.isValid() || XshowBlank(picture);
}
