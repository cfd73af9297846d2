# bench-reports: the full employee listing to PDF against a floor of the same texts drawn by
# QPdfWriter alone, and the preview's first page on a long and a short report.
personnel_add_bench(reports personnel_reports Qt6::Widgets)
