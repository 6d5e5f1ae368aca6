// Stand-in for the processor's own XDalmiranteBaseCore.js script: defines nothing yet.
