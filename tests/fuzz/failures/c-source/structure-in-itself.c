/* Defines structures that contain themselves, directly or through each other. */
struct s { struct s m; int a; } x = {1, 2};
struct a { struct b m[2]; int i; };
struct b { struct a m; } y = {1};
