<?php // Stand-in for the site master's own XLogin.php server script: does nothing yet. ?>
