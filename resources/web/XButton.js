// Stand-in for the processor's own XButton.js script: defines nothing yet.
