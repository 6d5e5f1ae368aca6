// Data: the one-letter action texts proxies send to their listeners, in table order.
#include "proxy/XBaseProxy.h"

const juce::String XBaseProxy::C_actionText[42] = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P"
};
