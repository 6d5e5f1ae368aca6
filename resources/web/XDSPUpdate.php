<?php // Stand-in for the site master's own XDSPUpdate.php server script: does nothing yet. ?>
