# bench-startup: process start to the grid painted, for Form1, frmgz, Form9, Form13, the login window and a bare window.
personnel_add_bench(startup personnel_shell Qt6::Widgets)
