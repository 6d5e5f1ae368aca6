// The widget on a web page: the common record of its script entry, the pages it notes in the
// site's web control map, and its DSP entries in the web server's configuration.

#include "model/control/XControlBaseComponent.h"

#include "core/XWebText.h"
#include "core/XXMLUtility.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "object/XParameterDefinition.h"

namespace
{
/** The texts joined by ", ", each between double quotes and escaped as script string content. */
juce::String xquotedList(const juce::StringArray& texts)
{
    juce::String joined;
    for (int i = 0; i < texts.size(); ++i)
    {
        if (i > 0)
            joined << ", ";
        joined << "\"" << XWebText::XescapeScriptText(texts[i]) << "\"";
    }
    return joined;
}

/** The numbers one getter gives for every identity, joined by ", ". */
template <class Getter>
juce::String xnumberList(const juce::Array<XDSPParameterID*>& ids, Getter get)
{
    juce::StringArray numbers;
    for (auto* id : ids)
        numbers.add(juce::String((unsigned int) get(*id)));
    return numbers.joinIntoString(", ");
}
} // namespace

int XControlBaseComponent::XwebControlKey(XDSPParameterID& id)
{
    return (juce::String((juce::uint64) id.XgetDevicePhysicalID()) + ":" + juce::String(id.XgenerateProxyKey())).hashCode();
}

bool XControlBaseComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                              XWebControlMap& controls, int& pageIndex, int& counter)
{
    if (!XSizableComponent::XgenerateWebFiles(html, script, controls, pageIndex, counter))
        return false;

    juce::Array<XDSPParameterID*> ids;
    for (auto* id : parameterList)
        if (id != nullptr)
            ids.add(id);

    if (ids.isEmpty())
        XWebText::Xwrite(script, "numParam:0,\n");
    else
    {
        XWebText::Xwrite(script, "numParam:" + juce::String(ids.size()) + ",\n");
        juce::StringArray devices;
        for (auto* id : ids)
            devices.add("0x" + XWebText::XdeviceIDText(id->XgetDevicePhysicalID()));
        XWebText::Xwrite(script, "device:[" + devices.joinIntoString(", ") + "],\n");

        XDSPParameterID* first = ids.getFirst();
        if (auto* dalmirante = dynamic_cast<XDSPDalmiranteParameterID*>(first))
        {
            juce::StringArray targets { dalmirante->controlString };
            for (int i = 1; i < ids.size(); ++i)
                if (auto* later = dynamic_cast<XDSPDalmiranteParameterID*>(ids[i]))
                    targets.add(later->controlString);
            XWebText::Xwrite(script, "dalmiranteControl:true,\n");
            XWebText::Xwrite(script, "protocolTarget:[" + xquotedList(targets) + "],\n");
        }
        else if (dynamic_cast<XDSPGenericParameterID*>(first) != nullptr && controlKind == DORMEK_CONTROL_LUA_DRIVER)
        {
            // One holder for all identities: an identity without a text key repeats the one before.
            juce::StringArray keys;
            juce::String holder;
            for (int i = 0; i < ids.size(); ++i)
                if (auto* generic = dynamic_cast<XDSPGenericParameterID*>(ids[i]))
                {
                    generic->XreadKeyAttr(0, holder);
                    keys.add(holder);
                }
            XWebText::Xwrite(script, "dalmiranteControl:true,\n");
            XWebText::Xwrite(script, "protocolTarget:[" + xquotedList(keys) + "],\n");
        }
        else
        {
            juce::StringArray modules;
            for (auto* id : ids)
                modules.add(id->XgetModuleDefinitionName());
            XWebText::Xwrite(script, "dalmiranteControl:false,\n");
            XWebText::Xwrite(script, "modName:[" + xquotedList(modules) + "],\n");
            XWebText::Xwrite(script, "modType:[" + xnumberList(ids, [](XDSPParameterID& i) { return i.XgetDSPModType(); }) + "],\n");
            XWebText::Xwrite(script, "modNum:[" + xnumberList(ids, [](XDSPParameterID& i) { return i.XgetModulePermID(); }) + "],\n");
            XWebText::Xwrite(script, "channel:[" + xnumberList(ids, [](XDSPParameterID& i) { return i.XgetDSPChannelID(); }) + "],\n");
            XWebText::Xwrite(script, "aux:[" + xnumberList(ids, [](XDSPParameterID& i) { return i.XgetDSPAuxID(); }) + "],\n");
            XWebText::Xwrite(script, "param:[" + xnumberList(ids, [](XDSPParameterID& i) { return i.XgetDSPParamID(); }) + "],\n");
        }
    }

    const XParameterDefinition* definition = cachedParameterDefinition;
    int uiMax = maxValue, uiMin = minValue, uiStep = stepValue;
    if (definition != nullptr)
    {
        uiMax = juce::jmin(definition->maximum, maxValue);
        uiMin = juce::jmax(definition->minimum, minValue);
        uiStep = stepValue == C_unsetStep ? definition->step : juce::jmax(definition->step, stepValue);
    }
    if (dynamic_cast<const XDSPParameterDefinition*>(definition) != nullptr)
    {
        XWebText::Xwrite(script, "max:" + juce::String(definition->maximum) + ", min:" + juce::String(definition->minimum)
                                     + ", step:" + juce::String(definition->step) + ",\n");
        if (definition->mapString)
        {
            juce::StringArray texts;
            if (hasDynName && uiMax >= uiMin)
            {
                const juce::int64 wanted = (juce::int64) uiMax - uiMin + 1;
                for (int i = 0; i < dynDisplayNames.size() && i < wanted; ++i)
                    texts.add(dynDisplayNames[i]);
            }
            else
            {
                // A 64-bit count: a range reaching the largest int still ends.
                for (juce::int64 raw = definition->minimum; raw <= definition->maximum; ++raw)
                    texts.add(definition->XconvertRawValueToDisplayString((int) raw));
            }
            XWebText::Xwrite(script, "mapStr:true, str:[" + xquotedList(texts) + "],\n");
        }
    }
    XWebText::Xwrite(script, nonControllable ? "nonControl:true,\n" : "nonControl:false,\n");
    const juce::String unit = definition != nullptr ? definition->unit : juce::String();
    const unsigned int precision = definition != nullptr ? definition->precision : 0u;
    XWebText::Xwrite(script, "uimax:" + juce::String(uiMax) + ", uimin:" + juce::String(uiMin) + ", uistep:"
                                 + juce::String(uiStep) + ", unit:\"" + XWebText::XescapeScriptText(unit)
                                 + "\", showunit:" + (showUnit ? "true" : "false")
                                 + ", precision:" + juce::String(precision));

    for (auto* id : ids)
    {
        const int key = XwebControlKey(*id);
        if (!controls.contains(key))
        {
            auto* pages = new juce::HashMap<int, int>();
            pages->set(pageIndex, pageIndex);
            controls.set(key, pages);
        }
        else if (auto* pages = controls[key]; pages != nullptr && !pages->contains(pageIndex))
            pages->set(pageIndex, pageIndex);
    }
    return true;
}

bool XControlBaseComponent::XgenerateWebConfigFiles(juce::FileOutputStream* stream, XWebControlMap& controls)
{
    for (auto* id : parameterList)
    {
        if (id == nullptr)
            continue;
        const int key = XwebControlKey(*id);
        if (!controls.contains(key))
            continue;
        std::unique_ptr<juce::HashMap<int, int>> pages(controls[key]);
        controls.remove(key);
        juce::StringArray indexes;
        if (pages != nullptr)
            for (juce::HashMap<int, int>::Iterator page(*pages); page.next();)
                indexes.add(juce::String(page.getValue()));
        XWebText::Xwrite(stream, "<DSP DEV=\"0x" + XWebText::XdeviceIDText(id->XgetDevicePhysicalID()) + "\" NAME=\""
                                     + XXMLUtility::XconvertTextForXML(id->XgetModuleDefinitionName()) + "\" MT=\""
                                     + juce::String((unsigned int) id->XgetDSPModType()) + "\" MOD=\""
                                     + juce::String((unsigned int) id->XgetModulePermID()) + "\" CH=\""
                                     + juce::String((unsigned int) id->XgetDSPChannelID()) + "\" AUX=\""
                                     + juce::String((unsigned int) id->XgetDSPAuxID()) + "\" PARAM=\""
                                     + juce::String((unsigned int) id->XgetDSPParamID()) + "\" PAGE=\""
                                     + indexes.joinIntoString(", ") + "\" ></DSP>\n");
    }
    return true;
}
