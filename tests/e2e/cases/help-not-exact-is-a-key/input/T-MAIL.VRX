an older report, left by an earlier run
