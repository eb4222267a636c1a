#pragma once

// Registers the tables of published properties of the platform's own classes with the
// form reader. The platform's unit initialisation runs it before any definition is read;
// a second call changes nothing.
void RegisterPlatformPublishedClasses();
