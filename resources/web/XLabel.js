// Stand-in for the processor's own XLabel.js script: defines nothing yet.
