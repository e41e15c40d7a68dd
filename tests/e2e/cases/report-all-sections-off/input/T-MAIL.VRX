an old report
