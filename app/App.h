#pragma once
int AppMain(int argc, char** argv);
