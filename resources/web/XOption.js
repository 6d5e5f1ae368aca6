// Stand-in for the processor's own XOption.js script: defines nothing yet.
