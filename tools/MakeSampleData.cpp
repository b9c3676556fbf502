/*
 * Takes one folder path, has the fixtures fill it, and reports by exit code: 2 for a wrong
 * argument count, 1 for an exception.
 */
#include "fixtures/SampleData.h"
#include <exception>
#include <iostream>

// Writes the sample data folder: orvane-make-data FOLDER
int main(int argc, char **argv)
{
	if (argc != 2)
	{
		std::cerr << "usage: " << argv[0] << " FOLDER" << std::endl;
		return 2;
	}
	try
	{
		Orvane::Fixtures::writeSampleData(argv[1]);
	}
	catch (const std::exception &e)
	{
		std::cerr << "orvane-make-data: " << e.what() << std::endl;
		return 1;
	}
	return 0;
}
