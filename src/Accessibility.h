#pragma once

class TMain;

/* Makes the main window and its components report the roles and actions that screen readers
   present. Call before the components are made: Qt keeps the first interface it makes for each. */
void InstallAccessibleInterfaces();

/* Gives the components their Russian accessible names and descriptions. */
void NameComponents(TMain &form);
