// Stand-in for the processor's own XLed.js script: defines nothing yet.
