#pragma once
// Shared by the compile tests and the ordering benchmark: DSP modules with compilable audio points
// placed on a page and linked through the points' own link creation, and the steps with which the
// schematic compiler prepares a compile (reset, ordering, output modules last, the sequence hop by
// hop with buffer assignment), driven here over the modules in page order.

#include <memory>
#include <vector>
#include "model/component/XCompilableIO.h"
#include "model/component/XCompilableLink.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "model/dsp/XDSPFeedbackModuleComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XUniqueIOBufferID.h"
#include "tests/model/container/XContainerTestSupport.h"

/** A compilable audio point whose drawn links are compilable links. */
class XTestCompilableAudioIO : public XCompilableIO
{
public:
    static constexpr int C_compilableLinkObjectID = 90001;
    int XgetLinkObjectID() override { return C_compilableLinkObjectID; }
};

/** Where the test modules note each visit of the compile walk, in order, while it is set. */
inline juce::Array<const XCompilableComponent*>* XtestCompileVisits = nullptr;

/** A module kind whose compile-walk visits are counted and noted. */
template <class Module>
class XTestVisitedModule : public Module
{
public:
    XCompilableComponent::XHopStep XcompileHopCount() override
    {
        ++compileCalls;
        if (XtestCompileVisits != nullptr)
            XtestCompileVisits->add(this);
        return Module::XcompileHopCount();
    }
    int compileCalls = 0;
};

/** A DSP module that counts how often the compile walk visits it. */
using XTestDSPModule = XTestVisitedModule<XDSPCompilableComponent>;

/** The kinds of module definition a test needs. */
struct XTestDSPDefinitions
{
    XTestDSPDefinitions()
    {
        plain.name = "PLAIN___";
        source.name = "SOURCE__";
        source.signalSource = true;
        output.name = "OUTPUT__";
        output.signalOutput = true;
        feedback.name = "AFB____0";
        feedback.signalSource = feedback.signalOutput = true;
    }
    XDSPModuleDefinition plain, source, output, feedback;
};

/** count compilable audio points of the direction on the module. */
inline void XaddTestAudioPoints(XCompilableComponent& module, juce::Array<XIO*>& points, int count, int behavior)
{
    for (int i = 0; i < count; ++i)
    {
        auto* point = new XTestCompilableAudioIO();
        point->objectID = 80001;
        point->parent = &module;
        point->XobjectInitialize();
        point->ioPointType = DORMEK_IO_LOCAL_AUDIO;
        point->ioBehavior = behavior;
        point->ioPointNum = i;
        points.add(point);
    }
}

/** A module of the definition with the given numbers of audio inputs and outputs, placed on the
    page or schematic (which owns it and gives it its component ID). */
template <class Page>
XTestDSPModule* XaddTestDSPModule(Page& page, XDSPModuleDefinition& definition, int inputs, int outputs)
{
    auto* module = new XTestDSPModule();
    module->objectID = 1;
    module->parent = &page;
    module->XobjectInitialize();
    module->definition = &definition; // initialisation looks the definition up by object ID
    XaddTestAudioPoints(*module, module->inputPoints, inputs, DORMEK_IO_INPUT);
    XaddTestAudioPoints(*module, module->outputPoints, outputs, DORMEK_IO_OUTPUT);
    module->numInputPoints = inputs;
    module->numOutputPoints = outputs;
    page.XaddChild(module);
    module->XupdateParentContainer(&page);
    return module;
}

/** A page (or a schematic) of DSP modules in placement order. */
template <class Page>
class XTestDSPModulesOn
{
public:
    /** A module of the definition with the given numbers of audio inputs and outputs, placed on the
        page (which gives it its component ID). */
    XTestDSPModule* add(XDSPModuleDefinition& definition, int inputs, int outputs)
    {
        auto* module = XaddTestDSPModule(page, definition, inputs, outputs);
        modules.add(module);
        return module;
    }

    /** A link from output point `output` of source to input point `input` of destination. */
    static XCompilableLink* link(XCompilableComponent& source, int output, XCompilableComponent& destination, int input)
    {
        return dynamic_cast<XCompilableLink*>(source.outputPoints[output]->XcreateNewOutputLink(
            source.componentID, output, destination.componentID, input));
    }

    Page page;
    juce::Array<XDSPCompilableComponent*> modules;
};

using XTestDSPSchematic = XTestDSPModulesOn<XTestPage>;

/** A feedback module of channels channels placed on the page or schematic (which owns it). */
template <class Page>
inline XDSPFeedbackModuleComponent* XaddTestFeedbackModule(Page& page, XDSPModuleDefinition& definition, int channels)
{
    auto* module = new XTestVisitedModule<XDSPFeedbackModuleComponent>();
    module->objectID = 1;
    module->parent = &page;
    module->XobjectInitialize();
    module->definition = &definition;
    for (int i = 0; i < channels; ++i)
        for (int behavior : { DORMEK_IO_INPUT, DORMEK_IO_OUTPUT })
        {
            auto* point = new XTestCompilableAudioIO();
            point->objectID = 80001;
            point->parent = module;
            point->XobjectInitialize();
            point->ioBehavior = behavior;
            point->ioPointNum = i;
            (behavior == DORMEK_IO_INPUT ? module->inputPoints : module->outputPoints).add(point);
        }
    module->numInputPoints = module->numOutputPoints = module->numInGroup = channels;
    page.XaddChild(module);
    module->XupdateParentContainer(&page);
    return module;
}

/** A feedback module of channels channels placed on the schematic's page. */
template <class Page>
inline XDSPFeedbackModuleComponent* xaddFeedback(XTestDSPModulesOn<Page>& schematic, XDSPModuleDefinition& definition, int channels)
{
    XDSPFeedbackModuleComponent* module = XaddTestFeedbackModule(schematic.page, definition, channels);
    schematic.modules.add(module);
    return module;
}

/** What the preparation of one compile gave. */
struct XTestCompileResult
{
    juce::Array<XDSPCompilableComponent*> sequence;
    int moduleCount = 0;
    bool valid = false;
    unsigned short highestAudioBuffer = 0;
    unsigned short highestLogicBuffer = 0;
};

/** Whether the module has a linked compilable input point. */
inline bool XhasLinkedCompilableInput(const XCompilableComponent& module)
{
    for (auto* point : module.inputPoints)
        if (auto* input = dynamic_cast<XCompilableIO*>(point); input != nullptr && input->hasLink)
            return true;
    return false;
}

/** Prepares a compile of the modules as the schematic compiler does, with the allocators installed
    for its duration: every module reset, the starting modules ordered, output and feedback modules
    put at the module count N, then hop by hop (while fewer than N are sequenced) each module of
    the hop sequenced and given buffers. Valid when N modules were sequenced. */
inline XTestCompileResult XprepareTestCompile(const juce::Array<XDSPCompilableComponent*>& modules,
                                              XUniqueAudioIOBufferID& audio, XUniqueLogicIOBufferID& logic)
{
    XTestCompileResult result;
    unsigned short moduleCount = 0, pinCount = 0;
    for (auto* module : modules)
        module->XcompileInitialization(moduleCount, pinCount);
    result.moduleCount = moduleCount;
    XCompilableComponent::C_audioIOBufferSequencePtr = &audio;
    XCompilableComponent::C_logicIOBufferSequencePtr = &logic;
    for (auto* module : modules)
        if (module->XisSource() || !XhasLinkedCompilableInput(*module))
            module->XcompileObject();
    for (auto* module : modules)
        if (module->XisOutput() || module->XisFeedback())
            module->hopCount = moduleCount;
    int sequenced = 0;
    for (int hop = 1; hop <= moduleCount && sequenced < moduleCount; ++hop)
        for (auto* module : modules)
            module->XfillInSequenceArray(hop, result.sequence, sequenced, result.highestAudioBuffer,
                                         result.highestLogicBuffer);
    result.valid = sequenced == moduleCount;
    XCompilableComponent::C_audioIOBufferSequencePtr = nullptr;
    XCompilableComponent::C_logicIOBufferSequencePtr = nullptr;
    return result;
}

/** A module of a test graph: kind 'S' source, 'P' plain, 'O' output or 'F' feedback (whose
    channels are its inputs), with its numbers of audio inputs and outputs. */
struct XTestModuleShape
{
    char kind;
    int inputs, outputs;
};
/** A link of a test graph: output `output` of module `from` to input `input` of module `to`. */
struct XTestLinkShape
{
    int from, output, to, input;
};
struct XTestGraphShape
{
    std::vector<XTestModuleShape> modules;
    std::vector<XTestLinkShape> links;
    /** Links to a module placed earlier (or to the module itself): they close loops. */
    int backwardLinks = 0;
};

/** A seeded graph of 4 to 17 modules, the first a source: forward links make chains, diamonds and
    fan-out, a few backward links make loops, some of them through feedback modules. Each input
    takes at most one link. */
inline XTestGraphShape XrandomTestGraph(int seed)
{
    juce::Random random(seed);
    XTestGraphShape shape;
    const int count = 4 + random.nextInt(14);
    for (int i = 0; i < count; ++i)
    {
        const int pick = random.nextInt(10);
        const char kind = i == 0 || pick == 0 ? 'S' : pick == 1 ? 'F' : pick == 2 ? 'O' : 'P';
        const int inputs = kind == 'S' ? 0 : 1 + random.nextInt(3);
        shape.modules.push_back(
            { kind, inputs, kind == 'F' ? inputs : kind == 'O' ? random.nextInt(2) : 1 + random.nextInt(2) });
    }
    std::vector<std::vector<bool>> taken;
    for (const auto& m : shape.modules)
        taken.emplace_back((size_t) m.inputs, false);
    for (int from = 0; from < count; ++from)
        for (int output = 0; output < shape.modules[(size_t) from].outputs; ++output)
            for (int n = 1 + random.nextInt(3); n > 0; --n)
            {
                const bool backward = random.nextInt(12) == 0;
                const int to = backward ? random.nextInt(from + 1)
                                        : from + 1 + random.nextInt(juce::jmax(1, count - from - 1));
                if (to >= count || shape.modules[(size_t) to].inputs == 0)
                    continue;
                const int input = random.nextInt(shape.modules[(size_t) to].inputs);
                if (taken[(size_t) to][(size_t) input])
                    continue;
                taken[(size_t) to][(size_t) input] = true;
                shape.links.push_back({ from, output, to, input });
                shape.backwardLinks += backward ? 1 : 0;
            }
    return shape;
}

/** Places the modules and links of the shape on the schematic; false when a link was refused. */
template <class Page>
inline bool XbuildTestGraph(XTestDSPModulesOn<Page>& schematic, XTestDSPDefinitions& kinds, const XTestGraphShape& shape)
{
    for (const auto& m : shape.modules)
    {
        if (m.kind == 'F')
            xaddFeedback(schematic, kinds.feedback, m.inputs);
        else
            schematic.add(m.kind == 'S' ? kinds.source : m.kind == 'O' ? kinds.output : kinds.plain, m.inputs, m.outputs);
    }
    bool linked = true;
    for (const auto& l : shape.links)
        linked &= XTestDSPModulesOn<Page>::link(*schematic.modules[l.from], l.output, *schematic.modules[l.to], l.input)
                  != nullptr;
    return linked;
}
