// Stand-in for the processor's own XSlider.js script: defines nothing yet.
