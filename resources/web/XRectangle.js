// Stand-in for the processor's own XRectangle.js script: defines nothing yet.
