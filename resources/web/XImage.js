// Stand-in for the processor's own XImage.js script: defines nothing yet.
