#pragma once
// Messages delivered as the application delivers them: posted to the toolkit's queue and taken
// off it by one pass of the message loop. A benchmark whose passes post messages (change
// messages, a text editor's change of text) and never run the loop leaves them all in the queue,
// millions over a run, for whatever runs the loop next to wade through; and a broadcaster's own
// dispatchPendingMessages calls the listeners at once but cannot take back the message it posted.
#include <juce_events/juce_events.h>

/** One pass of the message loop: every message in the queue is delivered. Message thread. */
inline void XrunMessageLoopOnce() { juce::MessageManager::getInstance()->runDispatchLoopUntil(0); }
