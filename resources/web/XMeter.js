// Stand-in for the processor's own XMeter.js script: defines nothing yet.
